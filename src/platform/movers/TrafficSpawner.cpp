/*
 * Keeps a changing population of vehicles and pedestrians around the player, or around this object
 * when no player is set. Each frame first drops whatever is gone or out of range, then, once per
 * round of game time, tries to add one of each kind. A spawn draws a random spot on a random path,
 * accepts it only inside the ring, and copies a random template there. The templates are built in
 * onCreate, so spawning depends on that having run. The vehicle list and the controller list are
 * parallel and have to change together.
 */
#include "platform/movers/TrafficSpawner.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/movers/AiCarController.h"
#include "platform/movers/TemplateCopy.h"
#include "platform/movers/TrafficRegistry.h"
#include "platform/movers/TrafficVehicleController.h"
#include "platform/movers/WaypointMover.h"
#include "platform/movers/WaypointPath.h"

namespace sl {

SL_REGISTER_CLASS(TrafficSpawner) {}

namespace {
// Height is left out: a point 3 m across, 4 m along and 50 m up counts as 5 m away.
float groundDistance(Vec3 a, Vec3 b) { return Vec3{a.x - b.x, 0, a.z - b.z}.length(); }
}  // namespace

TrafficSpawner* TrafficSpawner::current(World& world) { return TrafficRegistry::of(world).spawner(); }

void TrafficSpawner::makeCurrent() { TrafficRegistry::of(world()).setSpawner(this); }

void TrafficSpawner::onCreate() {
    random_.seed(uint64_t(seed));
    GameObject* holder = world().createObject("Templates", &gameObject());
    // Made inactive before anything is instantiated under it, so the templates start out dormant.
    holder->setActive(false);
    holder_ = holder;
    auto build = [&](const std::vector<std::string>& names, std::vector<GameObject*>& out,
                     std::vector<std::string>& outNames) {
        // A name that yields no object is left out of both lists, so a prototype and its name keep
        // the same index. That index can differ from the one in the template field: if the second
        // of three names fails, the third ends up at 1.
        for (const std::string& n : names)
            if (GameObject* o = world().instantiate(n, holder)) {
                out.push_back(o);
                outNames.push_back(n);
            }
    };
    build(vehicleTemplates, vehicleProtos_, vehicleProtoNames_);
    build(pedestrianTemplates, pedestrianProtos_, pedestrianProtoNames_);
    makeCurrent();
}

void TrafficSpawner::onDestroy() {
    // Another spawner may have become current since, and its place must not be cleared.
    if (current(world()) == this) TrafficRegistry::of(world()).setSpawner(nullptr);
}

size_t TrafficSpawner::vehicleCount() const {
    return size_t(std::count_if(vehicles_.begin(), vehicles_.end(), [](const ObjRef& r) { return bool(r); }));
}

size_t TrafficSpawner::pedestrianCount() const {
    return size_t(std::count_if(pedestrians_.begin(), pedestrians_.end(), [](const ObjRef& r) { return bool(r); }));
}

Vec3 TrafficSpawner::centre() const { return player ? player->position() : gameObject().position(); }

void TrafficSpawner::removeDistantPedestrians(Vec3 c) {
    std::erase_if(pedestrians_, [&](const ObjRef& r) {
        GameObject* o = r.get();
        if (!o) return true;
        const bool gone = groundDistance(o->position(), c) > maxDistance;
        if (gone) world().destroy(o);
        return gone;
    });
}

void TrafficSpawner::removeDistantVehicles(Vec3 c) {
    // Compacts both lists in place and keeps their order. With A, a dead entry and C, `kept` is 1
    // when C is reached, so C moves to slot 1 and both lists shrink to 2.
    size_t kept = 0;
    for (size_t i = 0; i < vehicles_.size(); ++i) {
        GameObject* o = vehicles_[i].get();
        if (!o) continue;
        const float d = groundDistance(o->position(), c);
        bool gone = d > maxDistance;
        // Nearer than this a stuck vehicle stays. One without a live controller is judged by
        // distance alone.
        if (!gone && d > minDistance)
            if (const TrafficVehicleController* v = controllers_[i].get(); v && !v->destroyed())
                gone = v->secondsStuck() >= stuckTimeout;
        if (gone) {
            world().destroy(o);
            continue;
        }
        // Skips moving an element onto itself, which could leave it empty.
        if (kept != i) {
            vehicles_[kept] = std::move(vehicles_[i]);
            controllers_[kept] = std::move(controllers_[i]);
        }
        ++kept;
    }
    vehicles_.resize(kept);
    controllers_.resize(kept);
}

void TrafficSpawner::onFrame() {
    const Vec3 c = centre();
    removeDistantVehicles(c);
    removeDistantPedestrians(c);
    // Nothing new turns up while the game stands still.
    if (time().deltaTime <= 0 || time().gameTime < nextRound_) return;
    // Counted from now, not from when the round was due, so a slow frame causes no burst of
    // rounds: due at 10.0 but run at 10.4, the next comes at 10.65.
    nextRound_ = time().gameTime + spawnInterval;
    spawnVehicle();
    spawnPedestrian();
}

bool TrafficSpawner::roadFree(Vec3 p) const {
    const float min2 = clearance * clearance;
    auto near = [&](const GameObject& o) {
        Vec3 d = o.position() - p;
        d.y = 0;
        return d.sqrLength() < min2;
    };
    // The register also holds vehicles this spawner did not make. The own list is checked as well,
    // for spawned ones that are not on the register, such as those without a traffic controller.
    if (auto* reg = world().service<TrafficRegistry>())
        for (const TrafficVehicleController* v : reg->vehicles())
            if (near(v->gameObject())) return false;
    for (const ObjRef& r : vehicles_)
        if (r && near(*r)) return false;
    return true;
}

bool TrafficSpawner::findPlace(const std::vector<Handle<WaypointPath>>& paths, bool vehicle, Place& out) {
    if (paths.empty()) return false;
    const Vec3 c = centre();
    // A missing, short or inactive path uses up a try like a bad spot does. After six the spawn is
    // given up until it is asked for again.
    for (int attempt = 0; attempt < 6; ++attempt) {
        WaypointPath* path = paths[size_t(random_.range(0, int(paths.size())))].get();
        if (!path || path->count() < 2 || !path->isActiveAndEnabled()) continue;
        const float along = random_.range(0.0f, path->length());
        const Vec3 p = path->pointAt(along);
        const float d = groundDistance(p, c);
        if (d < minDistance || d > maxDistance) continue;
        if (vehicle && !roadFree(p)) continue;
        // Finds the first waypoint strictly beyond the spot: with waypoints at 0, 10 and 25, both
        // 10 and 12 give index 2. When none lies beyond, a loop heads for waypoint 0 and an open
        // path for its last one.
        int next = 0;
        while (size_t(next) < path->count() && path->distanceAt(size_t(next)) <= along) ++next;
        if (size_t(next) >= path->count()) next = path->loop ? 0 : int(path->count()) - 1;
        out = {path, next, p, path->directionAt(along)};
        return true;
    }
    return false;
}

GameObject* TrafficSpawner::copyOf(GameObject* proto, const std::string& name, const Place& at) {
    World& w = world();
    // One build batch: the copy is placed, set from its template and sent on its way before any
    // of its components wakes up.
    w.beginBuild();
    GameObject* o = w.instantiate(name);
    if (o) {
        copyTemplateState(*proto, *o);
        o->setPosition(at.position);
        // A zero heading gives no direction to face, so the copy keeps the rotation it has.
        if (at.heading.sqrLength() > 0) o->setRotation(Quat::lookRotation(at.heading));
        // The car controller wins when both are present. The mover is set to run forwards because
        // `next` was chosen in that direction.
        if (auto* car = o->getComponent<AiCarController>()) {
            car->setRoute(at.path);
            car->setEnabled(true);
        } else if (auto* mover = o->getComponent<WaypointMover>()) {
            mover->path = at.path;
            mover->startWaypoint = at.next;
            mover->reverse = false;
            mover->playOnStart = true;
        }
    }
    // Reached even when instantiate gave nothing, so that each beginBuild has its end.
    w.endBuild();
    return o;
}

GameObject* TrafficSpawner::spawnVehicle() {
    // The count is cast to int so that a negative cap stops spawning; compared as unsigned it
    // would become a huge limit.
    if (vehicleProtos_.empty() || int(vehicleCount()) >= maxVehicles) return nullptr;
    Place at;
    if (!findPlace(vehicleRoutes, true, at)) return nullptr;
    const size_t k = size_t(random_.range(0, int(vehicleProtos_.size())));
    GameObject* o = copyOf(vehicleProtos_[k], vehicleProtoNames_[k], at);
    if (o) {
        vehicles_.push_back(o);
        // Pushed even when the vehicle has no such controller, or later entries would be paired
        // with the wrong vehicle.
        controllers_.push_back(o->getComponent<TrafficVehicleController>());
    }
    return o;
}

GameObject* TrafficSpawner::spawnPedestrian() {
    if (pedestrianProtos_.empty() || int(pedestrianCount()) >= maxPedestrians) return nullptr;
    Place at;
    if (!findPlace(pedestrianPaths, false, at)) return nullptr;
    const size_t k = size_t(random_.range(0, int(pedestrianProtos_.size())));
    GameObject* o = copyOf(pedestrianProtos_[k], pedestrianProtoNames_[k], at);
    if (o) pedestrians_.push_back(o);
    return o;
}

}  // namespace sl
