#pragma once
// The map view: swaps the main camera for the top-down map camera and freezes game time while it
// is open.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class MapManager : public Component {
public:
    SL_FIELD(ObjRef, mapCamera);
    SL_FIELD(ObjRef, MainCamera);
    // The corner minimap.
    SL_FIELD(ObjRef, MiniMapCanvas);
    // Closes the map.
    SL_FIELD(ObjRef, CancelBtn);
    // The in-level interface.
    SL_FIELD(ObjRef, mainCanvas);
    // The full map's own interface (the route, the stop and the bus over the map), shown with it.
    SL_FIELD(ObjRef, fullMap, optional());

    void zoom();
    void Cancle();
};

}  // namespace sl
