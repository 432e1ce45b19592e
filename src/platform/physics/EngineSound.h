#pragma once
// The bus's engine note. Its pitch follows the engine speed of the vehicle physics; disabling the
// component silences it. Nothing is played yet: the pitch waits for the audio channel that will
// carry the engine loop.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class VehiclePhysics;

class EngineSound : public Component {
public:
    // The vehicle physics of the own object when left empty.
    SL_FIELD(Handle<VehiclePhysics>, vehicle, optional());
    SL_FIELD(float, idlePitch) = 0.7f;
    SL_FIELD(float, maxPitch) = 1.9f;

    float pitch() const { return pitch_; }

    void onEnable() override;
    void onFrame() override;

private:
    float pitch_ = 0.7f;
};

}  // namespace sl
