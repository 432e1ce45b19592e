#pragma once
// Activates the bus chosen in the bus selection and hooks the camera, the level controller and
// the minimap to it. Its children are the buses, in bus-selection order.

#include <cstddef>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class CameraController;
class GameControler;
class Minimap;

class VehicleManager : public Component {
public:
    SL_FIELD(Handle<CameraController>, campos);
    SL_FIELD(Handle<GameControler>, controls);
    SL_FIELD(Handle<Minimap>, miniMap);
    // The active bus and its index.
    SL_FIELD(ObjRef, selectedVehicle, optional());
    SL_FIELD(int, vehiclenum, accepts(&VehicleManager::isBus, "the index of one of its buses")) = 0;

    // Index of the driven bus; the stops activate the passenger group of this index.
    static int vNo;

    // Next-bus button: the following child becomes the player's bus, wrapping to 0.
    void NextVehicle();

    // The bus to drive for a stored "vehicle". A value that names no bus (a damaged save, or one
    // from a build with more buses) falls back to bus 0, which every player owns; the stored value
    // itself is left alone, and the next visit to the bus shop rewrites it.
    static int busIndex(int stored, size_t busCount);

    void onStart() override;

private:
    bool isBus(int index) const;
    void takeBus(GameObject* bus);
};

}  // namespace sl
