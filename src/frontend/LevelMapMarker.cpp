/*
 * Places the marker and greys the route once, on start, from two saved numbers. Both go through
 * clamps first, so odd stored values still give a level of at least 1.
 */
#include "frontend/LevelMapMarker.h"

#include <algorithm>
#include <string>

#include "level/PrefKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sl {

int LevelMapMarker::unlockedLevel() const {
    const auto* prefs = world().service<Preferences>();
    return prefs ? std::max(1, prefs->getInt(PrefKeys::unlocklevelno, 1)) : 1;
}

int LevelMapMarker::chosenLevel() const {
    const auto* prefs = world().service<Preferences>();
    const int unlocked = unlockedLevel();
    const int chosen = prefs ? prefs->getInt(PrefKeys::levelno, 1) : 1;
    int level = std::clamp(chosen, 1, unlocked);
    // Also held to the stops that exist: level 12 with 10 stops gives 10. The inner max keeps the
    // result at 1 when there are no stops, so level - 1 below cannot go negative.
    if (stops) level = std::min(level, std::max(1, int(stops->childCount())));
    return level;
}

void LevelMapMarker::onStart() {
    // With level 3 unlocked the loop starts at child 2, the line from stop 3 to stop 4, which is
    // the first one leading to a locked stop.
    if (route)
        for (size_t i = size_t(unlockedLevel()) - 1; i < route->childCount(); ++i)
            if (auto* line = route->child(i)->getComponent<Image>()) line->color = lockedColour;
    if (!stops || !marker) return;
    const int level = chosenLevel();
    GameObject* stop = stops->child(size_t(level - 1));
    if (!stop) return;
    marker->setPosition(stop->position());
    if (caption) caption->text = "LEVEL " + std::to_string(level);
}

}  // namespace sl

using sl::LevelMapMarker;

SL_REGISTER_CLASS(LevelMapMarker) {}
