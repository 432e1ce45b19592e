#pragma once
// The level's traffic spawner: the platform spawner with two additions. It spawns around the bus
// being driven (child number "vehicle" of `AllVehicles`, whatever the bus holder shows), and it
// switches the sound sources of every traffic vehicle template off when sound effects are off
// (on otherwise), so that every vehicle spawned in the level sounds accordingly; with sound
// effects off it silences the traffic placed in the scene as well.

#include "platform/movers/TrafficSpawner.h"

namespace sl {

class TrafficSpawnerHookup : public TrafficSpawner {
public:
    SL_INHERIT_FIELDS(TrafficSpawner);
    // Its children are the level's buses, in bus-selection order.
    SL_FIELD(ObjRef, AllVehicles);

    void onCreate() override;
    void onStart() override;
};

}  // namespace sl
