#include "level/ParkingAnimScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace sl {

namespace {
constexpr double kStepSeconds = 0.5;
// Which of the three segments is lit, step by step: the dark one runs 0, 1, 2, 1.
constexpr bool kPattern[4][3] = {
    {false, true, true},
    {true, false, true},
    {true, true, false},
    {true, false, true},
};
}  // namespace

void ParkingAnimScript::onStart() { startRoutine(run()); }

Routine ParkingAnimScript::run() {
    GameObject& o = gameObject();
    for (const auto& step : kPattern) {
        for (size_t i = 0; i < 3; ++i) o.child(i)->setActive(step[i]);
        co_await wait(kStepSeconds);
    }
    startRoutine(run());
}

}  // namespace sl

using sl::ParkingAnimScript;

SL_REGISTER_CLASS(ParkingAnimScript) {}
