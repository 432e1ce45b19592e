#pragma once
// The map view: swaps the main camera for the top-down map camera and freezes game time while it
// is open.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class MapManager : public Component {
public:
    ObjRef mapCamera;
    ObjRef MainCamera;
    // The corner minimap.
    ObjRef MiniMapCanvas;
    // Closes the map.
    ObjRef CancelBtn;
    // The in-level interface.
    ObjRef mainCanvas;
    // The full map's own interface (the route, the stop and the bus over the map), shown with it.
    ObjRef fullMap;

    void zoom();
    void Cancle();
};

}  // namespace sl
