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
    Handle<Image> needleSprite;

private:
    float kph = 0;

public:
    Handle<Text> sppedText;

private:
    // The shown value: whole km/h, truncated.
    int speed = 0;

public:
    // Lets the class registry reach the private fields.
    struct Registration;

    void onFrame() override;
};

}  // namespace sl
