#pragma once
// The controller every traffic vehicle carries: its sound set, and its size on the road. While
// it is live the vehicle is on the world's traffic register, where the other vehicles see it.
//
// The sound sources are the vehicle's own AudioChannel components. The idle engine loops while
// the vehicle is about; the crash sounds when something solid runs into it; the horn is sounded
// by the driving logic when it is held up by the player. Nitro and doors belong to vehicles that
// use them and are only carried here, so a template switches all six in one place.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class AudioChannel;

class TrafficVehicleController : public Component {
public:
    Handle<AudioChannel> idleEngineSound;
    Handle<AudioChannel> crashSound;
    Handle<AudioChannel> hornSound;
    Handle<AudioChannel> nitroSound;
    Handle<AudioChannel> doorCloseSound;
    Handle<AudioChannel> doorOpenSound;

    // Bumper to bumper and side to side, in metres.
    float length = 4.5f;
    float width = 2.0f;
    // A horn never sounds more often than this, in game seconds.
    float hornInterval = 4.0f;

    void honk();

    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onCollisionBegin(const Contact& c) override;

private:
    double lastHorn_ = -1e9;
};

}  // namespace sl
