#include "level/TimeerScript.h"

#include <string>

#include "level/Constants.h"
#include "level/GameCompleteScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace sl {

void TimeerScript::settime() {
    min = 4;
    sec = 59.0f;
}

void TimeerScript::onFrame() {
    if (!Constants::starttime) return;
    sec -= world().time().deltaTime;
    // Whole seconds, truncated toward zero. A frame longer than a second (a stall at a high time
    // scale) must still end the minute rather than skip past zero, so below zero reads as zero.
    auto wholeSeconds = [this] { return sec < 1.0f ? 0 : int(sec); };
    if (min == 0 && wholeSeconds() == 0) {
        if (controls) controls->setActive(false);
        gamecond->TimeUp();
    }
    if (wholeSeconds() == 0 && min >= 1) {
        --min;
        sec = 59.0f;
    }
    const int s = wholeSeconds();
    if (auto* label = time->getComponent<Text>())
        label->text = "0" + std::to_string(min) + (s <= 9 ? " : 0" : " : ") + std::to_string(s);
}

}  // namespace sl

using sl::TimeerScript;

SL_REGISTER_CLASS(TimeerScript) { c.op("settime", &TimeerScript::settime); }
