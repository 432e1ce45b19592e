#include "driving/VehicleInputAdapter.h"

#include <algorithm>

#include "driving/SteeringWheel.h"
#include "level/Constants.h"
#include "level/PrefKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/device/InputState.h"
#include "platform/prefs/Preferences.h"

namespace sl {

namespace {
// Below this speed either way the bus counts as standing: the pedals then choose the direction.
constexpr float kMoving = 0.1f;
constexpr float kPressed = 0.1f;
constexpr int kReturnKey = 13;

// The desktop keyboard axes, from the arrow keys and WASD.
float keyboardAxis(const InputState& in, const std::string& axis) {
    auto held = [&](const char* a, const char* b) { return in.key(a) || in.key(b); };
    if (axis == "Horizontal") return float(held("Right", "D")) - float(held("Left", "A"));
    if (axis == "Vertical") return float(held("Up", "W")) - float(held("Down", "S"));
    return 0;
}

// Key codes a scene can set for the reset key, by the names the input state knows.
const char* keyName(int code) {
    switch (code) {
        case kReturnKey: return "Return";
        case 27: return "Escape";
        case 32: return "Space";
        default: break;
    }
    static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    if (code >= 'a' && code <= 'z') return letters[code - 'a'];
    if (code >= 'A' && code <= 'Z') return letters[code - 'A'];
    return nullptr;
}
}  // namespace

bool VehicleInputAdapter::runningOnPhone() {
#if defined(__ANDROID__) || defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    return true;
#else
    return false;
#endif
}

void VehicleInputAdapter::onEnable() {}

void VehicleInputAdapter::onFrame() {
    if (!target) return;
    if (Constants::tiltcontrol) {
        auto* input = world().service<InputState>();
        const float sens = world().service<Preferences>()->getFloat(PrefKeys::tiltsens);
        steerInput = (input ? input->acceleration().x : 0.0f) * sens;
    } else if (Constants::steercontrol) {
        steerInput = steerWheel->GetClampedValue();
    }
    const char* reset = keyName(resetVehicleKey);
    auto* input = world().service<InputState>();
    if (reset && input && input->keyDown(reset)) m_doReset = true;
}

VehicleInputAdapter::DriveCommand VehicleInputAdapter::command(float v, bool controlHeld) const {
    DriveCommand c;
    c.steering = steerInput;
    c.handbrake = handbrakeInput;
    if (!continuousForwardAndReverse) {
        if (controlHeld) {
            c.throttle = -reverseInput;
        } else {
            c.throttle = forwardInput;
            c.brake = reverseInput;
        }
        return c;
    }
    if (v > kMoving) {
        c.throttle = forwardInput;
        c.brake = reverseInput;
    } else if (reverseInput > kPressed) {
        c.throttle = -reverseInput;
    } else if (forwardInput > kPressed) {
        if (v < -kMoving)
            c.brake = forwardInput;
        else
            c.throttle = forwardInput;
    }
    return c;
}

void VehicleInputAdapter::onPhysicsStep() {
    if (!target) return;
    auto* input = world().service<InputState>();
    if (!runningOnPhone()) {
        if (Constants::tiltcontrol)
            world().log().write("tilt controls");
        else
            steerInput = std::clamp(input ? keyboardAxis(*input, steerAxis) : 0.0f, -1.0f, 1.0f);
    }
    m_doReset = false;
}

struct VehicleInputAdapter::Registration {
    static void fields(ClassBuilder<VehicleInputAdapter>& c) {
        c.field("continuousForwardAndReverse", &VehicleInputAdapter::continuousForwardAndReverse);
        c.field("steerAxis", &VehicleInputAdapter::steerAxis);
        c.field("resetVehicleKey", &VehicleInputAdapter::resetVehicleKey);
        c.field("m_doReset", &VehicleInputAdapter::m_doReset);
        c.field("steerInput", &VehicleInputAdapter::steerInput);
        c.field("forwardInput", &VehicleInputAdapter::forwardInput);
        c.field("reverseInput", &VehicleInputAdapter::reverseInput);
        c.field("handbrakeInput", &VehicleInputAdapter::handbrakeInput);
        c.field("steerWheel", &VehicleInputAdapter::steerWheel);
    }
};

}  // namespace sl

using sl::VehicleInputAdapter;

SL_REGISTER_CLASS(VehicleInputAdapter) { VehicleInputAdapter::Registration::fields(c); }
