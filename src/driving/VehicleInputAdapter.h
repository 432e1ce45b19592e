#pragma once
// Sits on every bus next to its vehicle physics. The level controller writes pedal and steering
// values here; every frame the adapter picks the steering of the current mode, and every physics
// step it maps the pedals to throttle and brake by the bus's signed speed and feeds the physics.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class SteeringWheel;
class VehiclePhysics;

class VehicleInputAdapter : public Component {
public:
    // Taken from the own object on enable when the scene leaves it empty.
    SL_FIELD(Handle<VehiclePhysics>, target, optional());
    // Reverse pedal brakes while moving forwards, then drives backwards (and the other way round).
    SL_FIELD(bool, continuousForwardAndReverse) = true;
    // Keyboard axis read for steering off phones.
    SL_FIELD(std::string, steerAxis) = "Horizontal";
    // Key code of the reset key (13 is Return).
    SL_FIELD(int, resetVehicleKey) = 13;

private:
    SL_FIELD(bool, m_doReset) = false;

public:
    // -1 full left .. +1 full right; tilt can go beyond.
    SL_FIELD(float, steerInput) = 0;
    SL_FIELD(float, forwardInput) = 0;
    SL_FIELD(float, reverseInput) = 0;
    SL_FIELD(float, handbrakeInput) = 0;
    SL_FIELD(Handle<SteeringWheel>, steerWheel);

    // What one physics step hands the vehicle physics.
    struct DriveCommand {
        float steering = 0;
        float throttle = 0;  // signed: negative drives backwards
        float brake = 0;
        float handbrake = 0;
    };
    // The pedal mapping for a bus moving at `forwardSpeed` m/s (signed, positive forwards);
    // `controlHeld` is either Control key, read only without continuousForwardAndReverse.
    DriveCommand command(float forwardSpeed, bool controlHeld) const;

    // True on Android and iOS builds: the desktop keyboard path is left out there.
    static bool runningOnPhone();

    void onEnable() override;
    void onFrame() override;
    void onPhysicsStep() override;

private:
    // The keyboard axis named by steerAxis, -1..1; false while none of its keys is held.
    bool readKeyboardAxis(float& value) const;

    // The keyboard steered in the last physics step.
    bool keyboardSteering_ = false;
};

}  // namespace sl
