/*
 * Each frame converts the body's speed from metres per second to km/h, which drives both the
 * needle and the number.
 */
#include "driving/SpeedoMeterWorking.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sl {

namespace {
constexpr float kKphPerMetrePerSecond = 3.6f;
}  // namespace

// The velocity's length, not its direction: reversing shows a positive speed too.
void SpeedoMeterWorking::onFrame() {
    kph = gameObject().getComponent<Rigidbody>()->velocity().length() * kKphPerMetrePerSecond;
    // At 10.5 m/s kph is 37.8: the needle stands at -37.8 degrees while the text reads 37.
    needleSprite->gameObject().setLocalEulerAngles({0, 0, -kph});
    speed = int(kph);
    sppedText->text = std::to_string(speed);
}

}  // namespace sl

using sl::SpeedoMeterWorking;

SL_REGISTER_CLASS(SpeedoMeterWorking) {
    // onFrame uses the body without a null check, so its absence is reported here.
    c.check([](const SpeedoMeterWorking& s, std::vector<std::string>& out) {
        if (!s.gameObject().getComponent<sl::Rigidbody>()) out.push_back("has no physics body on its object");
    });
}
