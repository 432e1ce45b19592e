#pragma once
// The level map's "you are here": a marker over the stop of the level the player goes on with,
// the last chosen one (after a level is completed that is the next one), never past the highest
// unlocked level, and level 1 on a first visit. The route beyond the highest unlocked level is
// greyed like the locked stops. It only reads the saved keys.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Color.h"

namespace sl {

class Text;

class LevelMapMarker : public Component {
public:
    // Child i is the stop of level i + 1.
    SL_FIELD(ObjRef, stops);
    // Moved over the chosen stop; its caption, when set, names the level.
    SL_FIELD(ObjRef, marker);
    SL_FIELD(Handle<Text>, caption, optional());
    // Child i is the line from the stop of level i + 1 to the next; the lines that lead to a
    // locked stop take `lockedColour`.
    SL_FIELD(ObjRef, route, optional());
    Color lockedColour;

    // The level the map marks, from the saved keys: "levelno" within 1 and "unlocklevelno".
    int chosenLevel() const;
    int unlockedLevel() const;
    void onStart() override;
};

}  // namespace sl
