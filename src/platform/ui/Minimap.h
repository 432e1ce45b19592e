#pragma once
// The corner minimap: a top-down view of the map around its follow target, drawn on the
// interface rectangle of its object. The renderer draws it; headless runs keep only the state.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class Minimap : public Component {
public:
    // The object the map is centred on (the player's bus).
    ObjRef target;
    // World units from the centre to the edge of the map.
    float range = 120;
    // Turns the map with the target's heading, so up on the map is ahead.
    bool rotateWithTarget = true;
};

}  // namespace sl
