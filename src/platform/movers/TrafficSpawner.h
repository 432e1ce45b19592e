#pragma once
// Keeps traffic about the player: traffic vehicles on the scene's vehicle routes and pedestrians
// on its footpaths, made from templates, in a ring around the player (never nearer than
// `minDistance`, so nothing pops up in plain sight; removed once beyond `maxDistance`), up to a
// cap of each.
//
// Templates are named object templates. The spawner builds one dormant copy of each (under an
// inactive holder) when it is created: that copy is the template the scene and the game may
// change, and every object spawned from it carries those changes (see TemplateCopy.h).
//
// The most recently created spawner is the current one; spawned traffic finds the player it
// drives around through it.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace sl {

class TrafficVehicleController;
class WaypointPath;

class TrafficSpawner : public Component {
public:
    SL_FIELD(ObjRef, player, optional());
    SL_FIELD(std::vector<std::string>, vehicleTemplates);
    SL_FIELD(std::vector<std::string>, pedestrianTemplates);
    SL_FIELD(std::vector<Handle<WaypointPath>>, vehicleRoutes);
    SL_FIELD(std::vector<Handle<WaypointPath>>, pedestrianPaths);

    SL_FIELD(float, minDistance) = 60;
    SL_FIELD(float, maxDistance) = 250;
    SL_FIELD(int, maxVehicles) = 30;
    SL_FIELD(int, maxPedestrians) = 20;
    // At most one vehicle and one pedestrian are made per round.
    SL_FIELD(float, spawnInterval) = 0.25f;
    // Free road kept ahead of and behind a new vehicle, in metres.
    SL_FIELD(float, clearance) = 15;
    // The player's footprint, which traffic keeps clear of.
    SL_FIELD(float, playerLength) = 12;
    SL_FIELD(float, playerWidth) = 2.6f;
    SL_FIELD(int, seed) = 1;
    // A spawned vehicle held up by the traffic about it this long (game seconds; longer than any
    // red light) is taken away, once it is out of plain sight (beyond `minDistance`), so that a
    // jam in a dense town clears instead of locking for good.
    SL_FIELD(float, stuckTimeout) = 45;

    // The world's current spawner: the latest made, until it goes.
    static TrafficSpawner* current(World& world);
    void makeCurrent();

    // The dormant templates, in list order.
    const std::vector<GameObject*>& vehicleTemplateObjects() const { return vehicleProtos_; }
    const std::vector<GameObject*>& pedestrianTemplateObjects() const { return pedestrianProtos_; }

    size_t vehicleCount() const;
    size_t pedestrianCount() const;
    const std::vector<ObjRef>& spawnedVehicles() const { return vehicles_; }
    const std::vector<ObjRef>& spawnedPedestrians() const { return pedestrians_; }

    // One attempt each; null when no place in the ring is free or the cap is reached.
    GameObject* spawnVehicle();
    GameObject* spawnPedestrian();

    void onCreate() override;
    void onFrame() override;
    void onDestroy() override;

private:
    struct Place {
        WaypointPath* path = nullptr;
        int next = 0;  // index of the waypoint the newcomer heads for
        Vec3 position;
        Vec3 heading;
    };
    bool findPlace(const std::vector<Handle<WaypointPath>>& paths, bool vehicle, Place& out);
    bool roadFree(Vec3 p) const;
    Vec3 centre() const;
    GameObject* copyOf(GameObject* proto, const std::string& name, const Place& at);
    // Vehicles also go once they have stood stuck for stuckTimeout away from the player.
    void removeDistantVehicles(Vec3 centre);
    void removeDistantPedestrians(Vec3 centre);

    std::vector<GameObject*> vehicleProtos_;
    std::vector<GameObject*> pedestrianProtos_;
    std::vector<std::string> vehicleProtoNames_;
    std::vector<std::string> pedestrianProtoNames_;
    ObjRef holder_;
    std::vector<ObjRef> vehicles_;
    // The traffic controller of each of vehicles_, same order: asked every frame whether the
    // vehicle is stuck, so found once rather than among its components each time.
    std::vector<Handle<TrafficVehicleController>> controllers_;
    std::vector<ObjRef> pedestrians_;
    double nextRound_ = 0;
    Random random_;
};

}  // namespace sl
