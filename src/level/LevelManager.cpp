/*
 * Sets up a level scene when it starts, from the level number kept in the preferences. onStart
 * looks up the level's row and passes its stop count to SetParking, which activates that many
 * random candidates and takes them out of the container. The outcome is left in two statics,
 * lastparking and TotalsParking, which outlive the component. The registration adds a check that
 * the candidate stops have the children and tags a stop needs.
 */
#include "level/LevelManager.h"

#include <string>

#include "level/Levels.h"
#include "level/PrefKeys.h"
#include "platform/core/DebugLog.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Text.h"

namespace sl {

ObjRef LevelManager::lastparking;
int LevelManager::TotalsParking = 0;

void LevelManager::onStart() {
    // Being static, the handle would otherwise still hold the stop drawn by an earlier level.
    lastparking = nullptr;
    auto* prefs = world().service<Preferences>();
    if (cashtext) cashtext->text = std::to_string(prefs->getInt(PrefKeys::cash));
    const int level = prefs->getInt(PrefKeys::levelno);
    // levelRow indexes its table with level - 1 and tests nothing, so a number outside 1 to 15,
    // such as the 0 an unset key reads, must leave here, before the dialog and the draw.
    if (!isLevelNumber(level)) return;
    objectivedialoge->setActive(true);
    SetParking(levelRow(level).stops);
}

void LevelManager::SetParking(int num) {
    // More stops than the scene holds (or fewer than none) cannot be drawn: draw what there is, so
    // that the count still names a stop the player can reach last.
    const int available = int(parkingpos->childCount());
    if (num < 0 || num > available) {
        world().log().warn("LevelManager.SetParking(" + std::to_string(num) + "): the scene holds " +
                           std::to_string(available) + " candidate stops");
        // With 3 candidates, a request for 5 becomes 3 and a request for -1 becomes 0, which skips
        // the loop and leaves lastparking unchanged.
        num = num < 0 ? 0 : available;
    }
    TotalsParking = num;
    for (int i = 0; i < num; ++i) {
        // The child count is read again on each pass because every draw detaches a stop: 5
        // candidates give a bound of 5, then 4.
        rand = world().random().range(0, int(parkingpos->childCount()));
        GameObject* stop = parkingpos->child(size_t(rand));
        stop->setActive(true);
        lastparking = stop;
        // Out of the container, so the next draw cannot pick it again.
        stop->detach();
    }
}

}  // namespace sl

using sl::LevelManager;

SL_REGISTER_CLASS(LevelManager) {
    c.op("SetParking", &LevelManager::SetParking);
    // Collects all the problems of a scene instead of stopping at the first; without a container
    // there is nothing to look at.
    c.check([](const LevelManager& lm, std::vector<std::string>& out) {
        const sl::GameObject* stops = lm.parkingpos.get();
        if (!stops) return;
        // Each row of kLevels asks for 2 stops.
        if (stops->childCount() < 2) out.push_back("parkingpos holds fewer than 2 candidate stops");
        for (const sl::GameObject* stop : stops->children()) {
            const std::string who = "stop \"" + stop->name() + "\"";
            // Children 0 and 1 are switched off once served; child 2 is where leaving figures head.
            if (stop->childCount() < 3) out.push_back(who + " has fewer than 3 children");
            if (!stop->find("passengers")) out.push_back(who + " has no child \"passengers\"");
            bool gate = false;
            bool marker[4] = {};
            // The gate may be a child of the stop or one level deeper, while the markers count
            // only at the deeper level. marker[0] stands for "park1" and marker[3] for "park4".
            for (const sl::GameObject* child : stop->children()) {
                gate = gate || child->compareTag("checkdirection");
                for (const sl::GameObject* grandchild : child->children()) {
                    gate = gate || grandchild->compareTag("checkdirection");
                    for (int i = 0; i < 4; ++i)
                        marker[i] = marker[i] || grandchild->compareTag("park" + std::to_string(i + 1));
                }
            }
            if (!gate) out.push_back(who + " has no direction gate tagged \"checkdirection\"");
            for (int i = 0; i < 4; ++i)
                if (!marker[i])
                    out.push_back(who + " has no bay marker tagged \"park" + std::to_string(i + 1) +
                                  "\" two levels down");
        }
    });
}

SL_REGISTER_STATICS(LevelManager) {
    c.staticField("lastparking", &LevelManager::lastparking);
    c.staticField("TotalsParking", &LevelManager::TotalsParking);
}
