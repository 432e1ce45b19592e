#pragma once
// The speedometer on the player's bus: turns the needle one degree per km/h and shows the speed
// in whole km/h. Reads the physics body of its own object.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class Image;
class Text;

class SpeedoMeterWorking : public Component {
public:
    SL_FIELD(Handle<Image>, needleSprite);

private:
    SL_FIELD(float, kph) = 0;

public:
    SL_FIELD(Handle<Text>, sppedText);

private:
    // The shown value: whole km/h, truncated.
    SL_FIELD(int, speed) = 0;

public:
    void onFrame() override;
};

}  // namespace sl
