#include "traffic/ChowkSignalManager.h"

#include <string>

#include "platform/core/DebugLog.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

SL_REGISTER_CLASS(ChowkSignalManager) {
    // The rotation lights heads in turn: a three-way junction needs three, a four-way one four.
    c.check([](const ChowkSignalManager& m, std::vector<std::string>& out) {
        const size_t heads = m.signalChowkType == 3 ? 3 : 4;
        const sl::GameObject& o = m.gameObject();
        if (o.childCount() < heads)
            out.push_back("has " + std::to_string(o.childCount()) + " signal heads, its rotation needs " +
                          std::to_string(heads));
        for (const sl::GameObject* head : o.children()) {
            const std::string who = "signal head \"" + head->name() + "\"";
            if (head->childCount() < 3) out.push_back(who + " has fewer than 3 lamps");
            for (size_t i = 0; i < head->childCount() && i < 3; ++i)
                if (head->child(i)->compareTag("sigstop")) out.push_back(who + " has its stop marker among the lamps");
        }
    });
}

namespace {
struct Step {
    const char* heads;  // one letter per head: R, Y or G
    int delay;          // 0 green, 1 yellow, 2 red delay
};
constexpr Step kThreeWay[] = {{"GRR", 0}, {"YYR", 1}, {"RGR", 2}, {"RYY", 1}, {"RRG", 0}, {"YRY", 1}};
constexpr Step kFourWay[] = {{"GRRR", 0}, {"YYRR", 1}, {"RGRR", 2}, {"RYYR", 1},
                             {"RRGR", 0}, {"RRYY", 1}, {"RRRG", 2}, {"YRRY", 1}};
}  // namespace

void ChowkSignalManager::onStart() { startRoutine(StartSignal()); }

void ChowkSignalManager::applyStep(const char* pattern, int heads) {
    sl::GameObject& self = gameObject();
    for (int h = 0; h < heads; ++h) {
        sl::GameObject* head = self.child(size_t(h));
        // An intersection with fewer heads (or lamps) than its rotation: the rotation runs on over
        // the heads it has, and says so once.
        if (!head || head->childCount() < 3) {
            if (!warnedShort_)
                world().log().warn("ChowkSignalManager on " + self.name() + ": no signal head " + std::to_string(h) +
                                   " with three lamps for its " + std::to_string(heads) + "-way rotation");
            warnedShort_ = true;
            continue;
        }
        const char lit = pattern[h];
        head->child(0)->setActive(lit == 'R');
        head->child(1)->setActive(lit == 'Y');
        head->child(2)->setActive(lit == 'G');
    }
}

sl::Routine ChowkSignalManager::StartSignal() {
    // The type is read once per rotation: a change shows from the next rotation's first step.
    const bool threeWay = signalChowkType == 3;
    const Step* steps = threeWay ? kThreeWay : kFourWay;
    const int count = threeWay ? 6 : 8;
    const int heads = threeWay ? 3 : 4;
    for (int i = 0; i < count; ++i) {
        applyStep(steps[i].heads, heads);
        const float delay = steps[i].delay == 0   ? greenLightDelay
                            : steps[i].delay == 1 ? YellowLightDelay
                                                  : RedLightDelay;
        co_await sl::wait(delay);
    }
    startRoutine(StartSignal());
}
