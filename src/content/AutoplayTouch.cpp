#include "content/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "content/CityBuilder.h"
#include "driving/BayGuide.h"
#include "driving/GameControler.h"
#include "driving/RouteGuide.h"
#include "level/GameCompleteScript.h"
#include "level/LevelManager.h"
#include "level/PrefKeys.h"
#include "level/SceneIndex.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/core/OperationRef.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/prefs/Preferences.h"
#include "platform/services/Services.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "traffic/SignalHead.h"

namespace sl {

namespace {

constexpr int kTapPointer = 9;
// How far before the bay the bus starts to pull over from the lane to the kerb.
constexpr float kPullInLength = 30.0f;
// Frames at rest in a bay that does not fill before the bus tries again, and frames it backs up.
constexpr int kReparkFrames = 150;
constexpr int kReparkBackFrames = 600;
constexpr float kReparkRunIn = 12.0f;  // metres behind the bay's centre it backs up to
constexpr int kPedalPointer = 1;
constexpr int kBrakePointer = 2;
constexpr int kSteerPointer = 3;
constexpr float kCruise = 10.5f;      // m/s, a calm city pace
constexpr float kCornerSpeed = 3.5f;  // m/s through a turn
constexpr float kOverspeed = 0.6f;    // m/s over the wanted speed before the bus brakes
constexpr float kWheelBase = 6.0f;
constexpr float kBusLength = 12.0f;

Vec3 flatten(Vec3 v) { return {v.x, 0, v.z}; }

GameObject* findTagged(GameObject* root, std::string_view tag) {
    if (root->compareTag(tag)) return root;
    for (GameObject* c : root->children())
        if (GameObject* f = findTagged(c, tag)) return f;
    return nullptr;
}

// The bus-stop logic is read by its registered fields, as the script runner reads it.
struct StopLogicView {
    Component* c = nullptr;
    int field(const char* name) const {
        const FieldInfo* f = c->classInfo()->field(name);
        return f ? std::atoi(f->text(*c, 0).c_str()) : 0;
    }
    GameObject* ref(const char* name) const {
        const FieldInfo* f = c->classInfo()->field(name);
        return f && f->object ? f->object(*c, 0) : nullptr;
    }
};

}  // namespace

Autoplay::Autoplay(World& world, MapLayout map, Options options, std::function<void(const std::string&)> report)
    : world_(world),
      map_(std::move(map)),
      options_(options),
      report_(std::move(report)),
      trace_(std::getenv("STOPLINE_AUTOPLAY_TRACE") != nullptr) {}

void Autoplay::milestone(const std::string& text) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%7.2f s  ", world_.time().realTime);
    report_(stamp + text);
}

void Autoplay::fail(const std::string& why) {
    status_ = Status::Failed;
    failure_ = why;
    milestone("failed: " + why);
}

GameObject* Autoplay::control(const std::string& cls, const std::string& op, const std::string& arg) const {
    const OperationRef ref{cls, op, arg};
    const std::string key = ref.text();
    auto it = controls_.find(key);
    if (it != controls_.end() && it->second && it->second->activeInHierarchy()) return it->second.get();
    for (auto& b : boundControls(world_))
        if (ref.matches(b.className, b.operation, b.argument) && b.object->activeInHierarchy()) {
            controls_[key] = b.object;
            return b.object;
        }
    return nullptr;
}

// A finger on the target (down) or lifted from it (up); nothing when already so.
void Autoplay::hold(int pointer, GameObject* target, bool down) {
    auto* ui = world_.service<UiSystem>();
    auto it = std::find_if(held_.begin(), held_.end(), [&](auto& h) { return h.first == pointer; });
    if (down) {
        if (it != held_.end() && it->second.get() == target) return;
        if (it != held_.end()) hold(pointer, it->second.get(), false);
        if (!target || !ui) return;
        ui->injectPointerDown(pointer, target->getComponent<UiRect>()->screenCenter());
        held_.push_back({pointer, target});
    } else if (it != held_.end()) {
        Vec2 at{0, 0};
        if (GameObject* o = it->second.get())
            if (auto* r = o->getComponent<UiRect>()) at = r->screenCenter();
        if (ui) ui->injectPointerUp(pointer, at);
        held_.erase(it);
    }
}

bool Autoplay::tap(const std::string& cls, const std::string& op, const std::string& arg) {
    if (cooldown_ > 0) return false;
    GameObject* c = control(cls, op, arg);
    auto* ui = world_.service<UiSystem>();
    if (!c || !ui || !ui->checkPress(c).ok) return false;
    Vec2 at = c->getComponent<UiRect>()->screenCenter();
    ui->injectPointerDown(kTapPointer, at);
    ui->injectPointerUp(kTapPointer, at);
    cooldown_ = 20;
    return true;
}

void Autoplay::keepOnlyChosenStops() {
    auto* levels = world_.findComponent<LevelManager>();
    GameObject* container = levels ? levels->parkingpos.get() : nullptr;
    if (!container) return fail("the level has no candidate stops to choose from");
    for (const std::string& name : options_.stops)
        if (!container->find(name)) return fail("the level has no candidate stop named " + name);
    // Out of the container, still switched off: the level draws only from what is left in it.
    const std::vector<GameObject*> candidates = container->children();
    for (GameObject* stop : candidates)
        if (std::find(options_.stops.begin(), options_.stops.end(), stop->name()) == options_.stops.end())
            stop->detach();
}

std::vector<GameObject*> Autoplay::activeStops() const {
    std::vector<GameObject*> out;
    for (GameObject* g : world_.findAllWithTag("checkdirection")) {
        GameObject* stop = g;
        // The stop is the gate's ancestor that also holds the bay markers.
        while (stop->parent() && !findTagged(stop, "park1")) stop = stop->parent();
        if (stop->childCount() >= 2 && stop->child(0)->activeSelf()) out.push_back(stop);
    }
    return out;
}

Autoplay::Status Autoplay::step() {
    if (status_ != Status::Running) return status_;
    if (cooldown_ > 0) --cooldown_;
    if (world_.time().realTime > options_.timeLimit) {
        fail("time limit of " + std::to_string(int(options_.timeLimit)) + " s reached");
        return status_;
    }
    // A full-screen ad takes every touch; close it as a player would.
    if (auto* ads = world_.service<SimulatedAdNetwork>(); ads && ads->fullScreenShown()) {
        held_.clear();  // the ad took every touch: whatever our fingers held was let go
        if (cooldown_ == 0) {
            ads->closeShown();
            cooldown_ = 10;
        }
        return status_;
    }
    if (world_.activeScene() != lastScene_) {
        lastScene_ = world_.activeScene();
        milestone("scene " + std::to_string(lastScene_) + " " + SceneRegistry::nameOf(lastScene_));
        held_.clear();
        controls_.clear();
        cooldown_ = 30;
        if (isLevelScene(lastScene_)) {
            phase_ = Phase::Dialogs;
            // The level draws on its first frame, which is still to come.
            if (!options_.stops.empty()) keepOnlyChosenStops();
        }
    }
    switch (phase_) {
        case Phase::Menus: menus(); break;
        case Phase::Dialogs: dialogs(); break;
        default: drive(); break;
    }
    return status_;
}

void Autoplay::menus() {
    auto* prefs = world_.service<Preferences>();
    switch (world_.activeScene()) {
        case kMainMenuScene: tap("MainMenuScipt", "PlayClicked"); break;
        case kBusSelectionScene: tap("vehicleSelection", "Play"); break;
        case kLevelSelectionScene:
            if (prefs && std::max(1, prefs->getInt(PrefKeys::unlocklevelno)) < options_.level) {
                fail("level " + std::to_string(options_.level) + " is still locked (levels 1 to " +
                     std::to_string(std::max(1, prefs->getInt(PrefKeys::unlocklevelno))) + " are playable)");
                return;
            }
            tap("LevelSelectionScript", "LevelSelect", std::to_string(options_.level));
            break;
        case kModeSelectionScene: tap("ModeSelection", options_.night ? "NightMode" : "DayMode"); break;
        default: break;
    }
}

void Autoplay::dialogs() {
    if (tap("GameControler", "objectiveok")) return;
    if (tap("GameControler", "ButtonControl")) {
        milestone("level " + std::to_string(options_.level) + (options_.night ? " by night" : " by day") +
                  ": driving with the steering buttons");
        phase_ = Phase::Drive;
    }
}

GameObject* Autoplay::playerBus() {
    GameObject* b = bus_.get();
    if (!b || !b->activeInHierarchy() || !b->compareTag("Player")) {
        b = world_.findWithTag("Player");
        bus_ = ObjRef(b);
    }
    return b;
}

bool Autoplay::planRoute() {
    GameObject* bus = playerBus();
    if (!bus || !targetStop_) return false;
    GameObject* gate = findTagged(targetStop_.get(), "checkdirection");
    targetPoint_ = gate->position();
    targetPoint_.y = 0;
    targetDir_ = gate->forward();
    // The map stop this stop stands at, and the lane the bus is in now.
    const MapStop* stop = nullptr;
    float best = 1e9f;
    for (auto& s : map_.stops) {
        float d = distance(stopBayCentre(map_, s), targetPoint_);
        if (d < best) best = d, stop = &s;
    }
    if (!stop || best > 20) return false;
    Vec3 p = bus->position(), h = bus->forward();
    p.y = 0;
    LanePlace cur;
    best = 1e9f;
    for (auto& r : map_.roads)
        for (int dir = 0; dir < 2; ++dir) {
            int from = dir ? r.b : r.a, to = dir ? r.a : r.b;
            Vec3 a = map_.lanePoint({from, to, 0}), b = map_.lanePoint({from, to, 1});
            Vec3 d = map_.direction(from, to);
            if (dot(d, h) < 0.3f) continue;
            float t = std::clamp(dot(p - a, d) / r.length, 0.0f, 1.0f);
            float off = distance(lerp(a, b, t), p);
            if (off < best) best = off, cur = {from, to, t};
        }
    if (cur.from < 0) return false;

    const float half = map_.roadWidth * 0.5f;
    auto along = [&](int from, int to, float t0, float t1) {
        float len = map_.roads[size_t(map_.roadBetween(from, to))].length;
        int n = std::max(1, int((t1 - t0) * len / 4));
        for (int i = 1; i <= n; ++i) path_.push_back(map_.lanePoint({from, to, t0 + (t1 - t0) * float(i) / float(n)}));
    };
    auto cut = [&](int from, int to, bool atEnd) {
        float len = map_.roads[size_t(map_.roadBetween(from, to))].length;
        const MapNode& n = map_.nodes[size_t(atEnd ? to : from)];
        float c = (n.deadEnd ? 0 : half + 6) / len;
        return atEnd ? 1 - c : c;
    };
    auto corner = [&](int prev, int node, int next) {
        Vec3 d1 = map_.direction(prev, node), d2 = map_.direction(node, next);
        Vec3 c = map_.nodes[size_t(node)].position;
        Vec3 a = c + cross(Vec3::up(), d1) * (map_.laneWidth * 0.5f) - d1 * (half + 6);
        Vec3 b = c + cross(Vec3::up(), d2) * (map_.laneWidth * 0.5f) + d2 * (half + 6);
        // Control point: where the two lane lines cross (the middle for a straight crossing).
        Vec3 ctrl = std::fabs(dot(d1, d2)) > 0.95f ? (a + b) * 0.5f
                                                   : c + cross(Vec3::up(), d1) * (map_.laneWidth * 0.5f) +
                                                         cross(Vec3::up(), d2) * (map_.laneWidth * 0.5f);
        for (int i = 1; i <= 8; ++i) {
            float t = float(i) / 8;
            path_.push_back(a * ((1 - t) * (1 - t)) + ctrl * (2 * (1 - t) * t) + b * (t * t));
        }
    };

    path_.clear();
    lights_.clear();
    turnsBack_.clear();
    turnStage_ = 0;
    pathIndex_ = 0;
    const LanePlace& goal = stop->place;
    if (cur.from == goal.from && cur.to == goal.to && goal.t > cur.t + 0.02f) {
        along(cur.from, cur.to, cur.t, goal.t);
    } else {
        std::vector<int> nodes = map_.route(cur.from, cur.to, goal.from, goal.to);
        if (nodes.empty()) return false;
        nodes.insert(nodes.begin(), cur.from);
        nodes.push_back(goal.to);
        along(cur.from, cur.to, cur.t, std::max(cur.t, cut(cur.from, cur.to, true)));
        for (size_t i = 1; i + 1 < nodes.size(); ++i) {
            const MapNode& n = map_.nodes[size_t(nodes[i])];
            if (n.signal != 0)
                if (SignalHead* head = SignalHead::facing(world_, n.id, map_.nodes[size_t(nodes[i - 1])].id))
                    lights_.push_back({path_.size(), &head->gameObject()});
            // Turning back at a dead end: far too tight for the bus in one sweep, so it is driven
            // as a three-point turn when the bus gets there.
            if (nodes[i - 1] == nodes[i + 1])
                turnsBack_.push_back(
                    {path_.size(), map_.direction(nodes[i - 1], nodes[i]), map_.nodes[size_t(nodes[i])].position});
            corner(nodes[i - 1], nodes[i], nodes[i + 1]);
            bool last = i + 2 == nodes.size();
            float t0 = cut(nodes[i], nodes[i + 1], false);
            float t1 = last ? goal.t : cut(nodes[i], nodes[i + 1], true);
            if (t1 > t0) along(nodes[i], nodes[i + 1], t0, t1);
        }
    }
    // The bay lies against the kerb, right of the lane: ease over to it along the run-in, as a
    // driver pulls in to a stop, rather than sideways at the end.
    const float shift = stopBayShift(map_);
    const Vec3 kerbward = cross(Vec3::up(), targetDir_);
    for (Vec3& q : path_) {
        const float behind = dot(targetPoint_ - q, targetDir_);
        const float aside = dot(q - targetPoint_, kerbward);
        // The lane's own last point lies level with the bay centre, a hair either side of it.
        if (behind < -0.5f || behind > kPullInLength || std::fabs(aside + shift) > 1.5f) continue;
        const float u = std::clamp(1 - behind / kPullInLength, 0.0f, 1.0f);
        q = q + kerbward * (shift * u * u * (3 - 2 * u));
    }
    path_.push_back(targetPoint_);
    lanePath_ = path_;
    return true;
}

void Autoplay::planStraightIn() {
    GameObject* bus = playerBus();
    if (!bus || !targetStop_) return;
    const Vec3 axis = flatten(targetDir_).normalized();
    const Vec3 end = path_.empty() ? targetPoint_ : path_.back();
    // From level with the bus, on the bay's line, to the bay's centre.
    const float behind = dot(end - flatten(bus->position()), axis);
    path_.clear();
    for (float d = behind; d > 0; d -= 2.0f) path_.push_back(end - axis * d);
    path_.push_back(end);
    lanePath_ = path_;
    lights_.clear();
    turnsBack_.clear();
    pathIndex_ = 0;
}

void Autoplay::steerAndPedal(float steer, float targetSpeed) {
    GameObject* bus = playerBus();
    auto* vp = bus ? bus->getComponent<VehiclePhysics>() : nullptr;
    float v = vp ? vp->forwardSpeed() : 0;
    GameObject* accel = control("GameControler", "RaceButtonPressed");
    GameObject* reverse = control("GameControler", "ReverseButtonPressed");
    GameObject* brake = control("GameControler", "BreakButtonPressed");
    if (targetSpeed <= 0.01f && std::fabs(v) < 0.4f) {
        hold(kPedalPointer, nullptr, false);
        hold(kBrakePointer, brake, true);
    } else if (v < targetSpeed - 0.3f) {
        hold(kBrakePointer, nullptr, false);
        hold(kPedalPointer, accel, true);
    } else if (v > targetSpeed + kOverspeed && v > 0.4f) {
        hold(kBrakePointer, nullptr, false);
        hold(kPedalPointer, reverse, true);  // the reverse pedal brakes while rolling forward
    } else {
        hold(kPedalPointer, nullptr, false);
        hold(kBrakePointer, nullptr, false);
    }
    // The steering buttons are all-or-nothing: tap them in proportion to the steering wanted.
    steerAccum_ += std::clamp(steer, -1.0f, 1.0f);
    GameObject* want = nullptr;
    if (steerAccum_ > 0.5f) {
        want = control("GameControler", "RightButtonPressed");
        steerAccum_ -= 1;
    } else if (steerAccum_ < -0.5f) {
        want = control("GameControler", "LeftButtonPressed");
        steerAccum_ += 1;
    }
    if (want)
        hold(kSteerPointer, want, true);
    else
        hold(kSteerPointer, nullptr, false);
}

void Autoplay::pathAround(const GameObject& obstacle) {
    const Vec3 at = flatten(obstacle.position());
    // Back into the bus's own lane first: the last way round is done with.
    path_ = lanePath_;
    // An obstacle outside the lane (a car coming the other way while the bus was passing
    // something) needs no way round: backing up and keeping to the lane clears it.
    float offLane = 1e9f;
    for (size_t i = pathIndex_; i < path_.size(); ++i) offLane = std::min(offLane, distance(path_[i], at));
    if (offLane > map_.laneWidth * 0.5f + 1.0f) return;
    // Alongside the obstacle the path runs one lane over to the left, easing out before it and
    // back in after it.
    constexpr float kNear = 9, kEase = 6;
    const float shift = map_.laneWidth;
    for (size_t i = pathIndex_; i + 1 < path_.size(); ++i) {
        const float d = distance(path_[i], at);
        if (d > kNear + kEase) continue;
        Vec3 dir = path_[i + 1] - path_[i];
        dir.y = 0;
        if (dir.sqrLength() < 1e-6f) continue;
        const Vec3 left = cross(dir.normalized(), Vec3::up());
        path_[i] = path_[i] + left * (shift * std::clamp((kNear + kEase - d) / kEase, 0.0f, 1.0f));
    }
}

bool Autoplay::turnBack(Vec3 p, Vec3 fwd, float v) {
    if (turnsBack_.empty() || pathIndex_ + 2 < turnsBack_.front().at) return false;
    const TurnBack& u = turnsBack_.front();
    // Forward on full left lock, back on full right, then forward again into the lane back: each
    // leg ends when the bus faces far enough round, or when it has gone as far as the road lets
    // it (a kerb, the end of the road).
    if (turnStage_ == 0) {
        turnStage_ = 1;
        turnFrames_ = 0;
        turnFrom_ = p;
        milestone("turning back at the end of the road");
    }
    ++turnFrames_;
    if (turnFrames_ % 60 == 0) {
        if (turnFrames_ > 60 && distance(p, turnFrom_) < 0.5f) turnFrames_ = 100000;  // stalled
        turnFrom_ = p;
    }
    const bool stalled = turnFrames_ >= 100000 || turnFrames_ > 60 * 12;
    GameObject* left = control("GameControler", "LeftButtonPressed");
    GameObject* right = control("GameControler", "RightButtonPressed");
    GameObject* accel = control("GameControler", "RaceButtonPressed");
    GameObject* reverse = control("GameControler", "ReverseButtonPressed");
    hold(kBrakePointer, nullptr, false);
    auto nextStage = [&] {
        ++turnStage_;
        turnFrames_ = 0;
        turnFrom_ = p;
    };
    // The first leg also ends with the nose at the far kerb: driven on up it, the bus sticks
    // on the pavement and can go neither way.
    const float kerb = map_.roadWidth * 0.5f + 0.5f;
    const bool noseAtKerb = dot(flatten(p + fwd * (kBusLength * 0.5f) - u.node), cross(u.in, Vec3::up())) > kerb;
    if (turnStage_ == 1) {
        if (dot(fwd, u.in) < 0.05f || stalled || noseAtKerb) return nextStage(), true;
        hold(kSteerPointer, left, true);
        hold(kPedalPointer, v < 2.0f ? accel : nullptr, v < 2.0f);
        return true;
    }
    if (turnStage_ == 2) {
        // Stop first, then back away.
        if (dot(fwd, u.in) < -0.75f || stalled) return nextStage(), true;
        hold(kSteerPointer, right, true);
        hold(kPedalPointer, reverse, v > -2.0f);
        return true;
    }
    if (turnStage_ == 3 && dot(fwd, u.in) > -0.85f && !stalled) {
        hold(kSteerPointer, left, true);
        hold(kPedalPointer, v < 2.0f ? accel : nullptr, v < 2.0f);
        return true;
    }
    if (turnStage_ == 3 && stalled && dot(fwd, u.in) > -0.5f) {
        // Not round yet and against something: one more shunt back.
        turnStage_ = 2;
        turnFrames_ = 0;
        return true;
    }
    // Round: pick the path up in the lane back.
    pathIndex_ = std::min(path_.size() - 1, u.at + 8);
    turnsBack_.erase(turnsBack_.begin());
    turnStage_ = 0;
    stallFrom_ = p;
    blockedFrames_ = 0;
    hold(kSteerPointer, nullptr, false);
    hold(kPedalPointer, nullptr, false);
    return false;
}

void Autoplay::drive() {
    GameObject* bus = playerBus();
    StopLogicView busLogic{bus ? bus->componentByClass("BusWorking") : nullptr};
    auto* result = world_.findComponent<GameCompleteScript>();
    if (!bus || !busLogic.c || !result) return fail("the level has no player's bus or result controller");
    if (result->LevelCompDialog && result->LevelCompDialog->activeInHierarchy()) {
        status_ = Status::Complete;
        milestone("result: level complete, cash " +
                  std::to_string(world_.service<Preferences>()->getInt(PrefKeys::cash)));
        return;
    }
    for (auto* dialog : {&result->LevelFailDialog, &result->TimeUpDialog})
        if (*dialog && (*dialog)->activeInHierarchy())
            return fail(std::string("result: level ") + (dialog == &result->TimeUpDialog ? "time is up" : "failed"));

    if (busLogic.field("taskTotal") != servedSeen_) {
        servedSeen_ = busLogic.field("taskTotal");
        milestone("stop " + std::to_string(servedSeen_) + " reached");
        phase_ = Phase::AtStop;
    }
    GameObject* controls = busLogic.ref("vehicleControls");
    GameObject* doorButton = busLogic.ref("busdoorbtn");
    const bool controlsShown = controls && controls->activeInHierarchy();
    if (!controlsShown) {
        hold(kPedalPointer, nullptr, false);
        hold(kSteerPointer, nullptr, false);
        hold(kBrakePointer, nullptr, false);
        if (doorButton && doorButton->activeInHierarchy() && tap("GameControler", "BusDoor"))
            milestone(servedSeen_ >= 2 ? "doors open: passengers leave" : "doors open: passengers board");
        return;
    }
    if (phase_ == Phase::AtStop) {
        milestone("boarding done, controls back");
        phase_ = Phase::Drive;
        targetStop_.reset();
        // The pedal and wheel inputs still hold what our fingers held when the controls went
        // away; a tap on each pedal and steering button lets them go, as a player's would.
        held_.clear();
        for (const char* op : {"RaceButtonPressed", "ReverseButtonPressed", "LeftButtonPressed", "RightButtonPressed"})
            if (GameObject* c = control("GameControler", op)) {
                hold(kTapPointer, c, true);
                hold(kTapPointer, nullptr, false);
            }
    }
    if (phase_ == Phase::Finishing) return steerAndPedal(0, 0);

    if (!targetStop_ || !targetStop_->child(0)->activeSelf()) {
        auto stops = activeStops();
        if (stops.empty()) {
            phase_ = Phase::Finishing;
            return;
        }
        // The stop the shortest drive away, along the roads and the way the bus faces; a stop
        // close by across the road may be a long way round.
        GameObject* best = nullptr;
        float shortest = 1e30f;
        for (GameObject* stop : stops) {
            targetStop_ = stop;
            if (!planRoute()) continue;
            float length = 0;
            for (size_t i = 0; i + 1 < path_.size(); ++i) length += distance(path_[i], path_[i + 1]);
            if (length < shortest) shortest = length, best = stop;
        }
        targetStop_ = best ? best : stops.front();
        if (!planRoute()) return fail("no road leads to the stop at " + targetStop_->path());
        std::string guide;
        if (auto* g = world_.findComponents<RouteGuide>().empty() ? nullptr : world_.findComponents<RouteGuide>()[0])
            guide = "; route guide: next stop " + (g->nextStop.empty() ? std::string("none") : g->nextStop) + ", " +
                    std::to_string(int(std::lround(g->distance))) + " m";
        milestone("heading for the stop " + targetStop_->name() + guide);
    }

    Vec3 p = bus->position(), fwd = bus->forward();
    p.y = 0;
    fwd.y = 0;
    fwd = fwd.normalized();
    auto* vp = bus->getComponent<VehiclePhysics>();
    const float v = vp ? vp->forwardSpeed() : 0;
    // Advance to the path point nearest the bus, looking only a little way ahead so that a loop
    // in the route is never skipped.
    // Never more than a few metres of path in one frame: where the route comes back past itself
    // (round a block to a stop on the far side of the road) a bus that runs wide in a corner is
    // near points far along it.
    {
        float arc = 0;
        for (size_t look = 0; look < 12 && pathIndex_ + 1 < path_.size(); ++look) {
            size_t best = pathIndex_;
            float bestD = distance(path_[pathIndex_], p);
            float walked = arc;
            for (size_t i = pathIndex_ + 1; i < std::min(path_.size(), pathIndex_ + 12); ++i) {
                walked += distance(path_[i - 1], path_[i]);
                if (walked > 10) break;
                // Only points the bus heads along: where the way comes back the other way in the
                // lane alongside (round a dead end), those points are near but not yet reached.
                const Vec3 along = i + 1 < path_.size() ? path_[i + 1] - path_[i] : path_[i] - path_[i - 1];
                if (dot(flatten(along), fwd) < -0.2f * flatten(along).length()) continue;
                if (float d = distance(path_[i], p); d < bestD) best = i, bestD = d;
            }
            if (best == pathIndex_) break;
            for (size_t i = pathIndex_ + 1; i <= best; ++i) arc += distance(path_[i - 1], path_[i]);
            pathIndex_ = best;
        }
    }
    // A point just passed is done with; one behind a bus that has swung round (mid-way through
    // turning back at a dead end, or thrown off line) is not, or the whole way back would be
    // skipped a point a frame.
    if (pathIndex_ + 1 < path_.size() && dot(path_[pathIndex_] - p, fwd) < 0 && distance(path_[pathIndex_], p) < 6 &&
        dot(flatten(path_[pathIndex_ + 1] - path_[pathIndex_]), fwd) > 0)
        ++pathIndex_;
    float remaining = distance(p, path_[pathIndex_]);
    for (size_t i = pathIndex_; i + 1 < path_.size(); ++i) remaining += distance(path_[i], path_[i + 1]);
    if (turnBack(p, fwd, v)) return;
    // Pure pursuit on a point a speed-dependent distance ahead along the path.
    const float look = std::clamp(3.5f + 0.5f * std::fabs(v), 4.5f, 12.0f);
    Vec3 aim = path_.back();
    {
        float walked = distance(p, path_[pathIndex_]);
        aim = path_[pathIndex_];
        for (size_t i = pathIndex_; i + 1 < path_.size() && walked < look; ++i) {
            float seg = distance(path_[i], path_[i + 1]);
            if (walked + seg >= look) {
                aim = lerp(path_[i], path_[i + 1], (look - walked) / std::max(seg, 1e-3f));
                walked = look;
                break;
            }
            walked += seg;
            aim = path_[i + 1];
        }
        // Near the end of the way, aim on along the bay's axis rather than at its centre: a bus
        // chasing the centre point swings round it as it closes in and comes to rest askew, with
        // a corner off the markers.
        if (walked < look) {
            const Vec3 axis = flatten(targetDir_).normalized();
            aim = path_.back() + axis * (look - walked);
        }
    }
    Vec3 d = aim - p;
    float lx = dot(d, cross(Vec3::up(), fwd)), lz = dot(d, fwd);
    float alpha = std::atan2(lx, std::max(lz, 0.1f));
    float steerDeg = std::atan(2 * std::sin(alpha) * kWheelBase / std::max(look, 1.0f)) * kRad2Deg;
    // Full lock narrows with speed: ask for the share of the lock the bus has now.
    float steer = steerDeg / (vp ? std::max(1.0f, vp->steerLock(std::fabs(v))) : 34.0f);
    // Speed: a braking profile to every turn ahead and to the bay.
    constexpr float kDecel = 1.3f;
    // Under a top speed the pace keeps below it the margin the pedals allow before braking.
    const float cruise =
        options_.topSpeedKmh > 0 ? std::min(kCruise, options_.topSpeedKmh / 3.6f - kOverspeed) : kCruise;
    float target = std::min(cruise, std::sqrt(2 * kDecel * std::max(0.0f, remaining - 0.3f)));
    {
        float ahead = distance(p, path_[pathIndex_]);
        for (size_t i = pathIndex_; i + 2 < path_.size() && ahead < 60; ++i) {
            Vec3 a = (path_[i + 1] - path_[i]).normalized(), b = (path_[i + 2] - path_[i + 1]).normalized();
            if (dot(a, b) < 0.985f)
                target = std::min(target, std::sqrt(kCornerSpeed * kCornerSpeed + 2 * kDecel * ahead));
            ahead += distance(path_[i], path_[i + 1]);
        }
    }
    // Red or yellow ahead: stop at the line, as the crossing traffic has its green.
    {
        float ahead = distance(p, path_[pathIndex_]);
        size_t i = pathIndex_;
        for (const Light& l : lights_) {
            if (l.at < pathIndex_ || !l.head) continue;
            for (; i < l.at && i + 1 < path_.size(); ++i) ahead += distance(path_[i], path_[i + 1]);
            bool stopShown = l.head->child(0)->activeSelf() || l.head->child(1)->activeSelf();
            // Under the yellow already and too close to stop: go on through.
            if (stopShown && ahead > 2.5f && !(l.head->child(1)->activeSelf() && ahead < 8 && std::fabs(v) > 5))
                target = std::min(target, std::sqrt(2 * kDecel * std::max(0.0f, ahead - 3.0f)));
            break;
        }
    }
    // Something solid right ahead: wait for it to move on; when it does not, back up and go
    // round it.
    if (bypass_ && dot(flatten(bypass_->position()) - p, fwd) < -10) {
        milestone("past " + bypass_->path());
        bypass_.reset();
    }
    GameObject* inWay = nullptr;
    if (auto* physics = world_.service<PhysicsWorld>()) {
        RaycastHit hit;
        // From inside the bus's own nose (the ray passes through the bus), so that a car right
        // against the bumper is seen too.
        Vec3 from = bus->position() + bus->forward() * 5.5f + Vec3{0, 1.0f, 0};
        blockedBy_.clear();
        // The one being passed still stops the bus at arm's length: it is never pushed.
        if (physics->raycast(from, bus->forward(), 5.3f + 2.2f * std::fabs(v), hit, bus) && hit.body &&
            !hit.body->compareTag("Player") && (hit.body != bypass_.get() || hit.distance < 1.5f)) {
            target = 0;
            inWay = hit.body;
            blockedBy_ = hit.body->path();
        }
    }
    // Frames standing behind something that stays put: not long for a car facing the bus, which
    // will not clear the lane by itself; a car ahead in the same direction may only be queueing at
    // a light.
    if (inWay && std::fabs(v) < 0.3f) {
        const bool facing = dot(flatten(inWay->forward()), fwd) < -0.3f;
        const int kPatience = facing ? 240 : 1800;
        if (inWay != obstacle_.get() || distance(flatten(inWay->position()), obstacleAt_) > 0.5f) {
            obstacle_ = inWay;
            obstacleAt_ = flatten(inWay->position());
            obstacleFrames_ = 0;
        } else if (++obstacleFrames_ > kPatience) {
            milestone("blocked by " + inWay->path() + "; backing up to go round it");
            bypass_ = inWay;
            bypassBacking_ = 120;
            obstacle_.reset();
            obstacleFrames_ = 0;
            pathAround(*inWay);
        }
    } else if (!inWay) {
        obstacle_.reset();
        obstacleFrames_ = 0;
    }
    if (bypassBacking_ > 0) {
        --bypassBacking_;
        hold(kBrakePointer, nullptr, false);
        hold(kSteerPointer, nullptr, false);
        hold(kPedalPointer, control("GameControler", "ReverseButtonPressed"), v > -2.0f);
        return;
    }
    // Level with the bay's centre or a little past it: stop there rather than chase the point
    // round (a bus that runs on past it would have to turn on the pavement to come back).
    const bool atBayEnd = distance(p, path_.back()) < 3 && dot(p - path_.back(), flatten(targetDir_)) > -0.3f;
    if (remaining < 0.5f || atBayEnd) target = 0;
    if (reparkBacking_ > 0) {
        // Backing up, it turns the bus square to the bay again: wheels to the side the nose points
        // to swing the nose back the other way.
        const Vec3 axis = flatten(targetDir_).normalized();
        const float yawDeg = std::atan2(dot(fwd, cross(Vec3::up(), axis)), dot(fwd, axis)) * kRad2Deg;
        const char* turn = yawDeg > 1.5f ? "RightButtonPressed" : yawDeg < -1.5f ? "LeftButtonPressed" : nullptr;
        hold(kBrakePointer, nullptr, false);
        hold(kSteerPointer, turn ? control("GameControler", turn) : nullptr, turn != nullptr);
        hold(kPedalPointer, control("GameControler", "ReverseButtonPressed"), v > -1.5f);
        // Far enough back to line up with the bay before reaching it again, or as far as the road
        // behind lets it (a car pulled up behind the bus).
        const float behind = dot(path_.back() - p, axis);
        const bool blockedBehind = kReparkBackFrames - reparkBacking_ > 90 && std::fabs(v) < 0.2f;
        if (--reparkBacking_ == 0 || behind > kReparkRunIn || blockedBehind) {
            reparkBacking_ = 0;
            planStraightIn();
            stallFrom_ = p;
            blockedFrames_ = 0;
        }
        return;
    }
    // Pressed against something: back off a few metres, then pick the path up again.
    // Measured by the ground covered, not the speed: a bus pressed against a kerb rocks to and
    // fro and its speed never settles at zero.
    if (target > 1 && distance(p, stallFrom_) > 1.0f) stallFrom_ = p, blockedFrames_ = 0;
    if (target > 1 && std::fabs(v) < 1.0f) {
        if (++blockedFrames_ > 180) {
            blockedFrames_ = 0;
            backingFrames_ = 150;
            // Stuck at the same spot again (run wide into a kerb, facing the wrong way): after
            // backing up, plan the way afresh from where the bus stands and how it faces.
            if (stuckCount_ > 0 && distance(p, stuckAt_) < 8) {
                stuckCount_ = 0;
                replan_ = true;
                milestone("stuck again; backing up, then planning afresh");
            } else {
                stuckCount_ = 1;
                stuckAt_ = p;
                milestone("stuck; backing up");
            }
        }
    } else {
        blockedFrames_ = 0;
    }
    if (backingFrames_ == 0 && replan_) {
        replan_ = false;
        if (!planRoute()) return fail("no road leads to the stop at " + targetStop_->path());
    }
    if (backingFrames_ > 0) {
        --backingFrames_;
        hold(kBrakePointer, nullptr, false);
        hold(kSteerPointer, control("GameControler", steer < 0 ? "RightButtonPressed" : "LeftButtonPressed"), true);
        hold(kPedalPointer, control("GameControler", "ReverseButtonPressed"), v > -2.5f);
        return;
    }
    if (trace_ && world_.time().frameCount % 60 == 0) {
        char line[260];
        GameObject* lb = control("GameControler", "LeftButtonPressed");
        auto* ui = world_.service<UiSystem>();
        std::snprintf(line, sizeof line,
                      "  bus %.1f %.1f v %.2f  aim %.1f %.1f  left %.1f m  steer %.2f (wheels %.1f deg)  target %.1f  "
                      "point %zu/%zu  left button %s ground %d %s",
                      p.x, p.z, v, aim.x, aim.z, remaining, steer, vp ? vp->steerAngle() : 0.0f, target, pathIndex_,
                      path_.size(), lb ? (ui->checkPress(lb).ok ? "ok" : ui->checkPress(lb).reason.c_str()) : "missing",
                      vp ? int(vp->wheelsOnGround()) : -1, blockedBy_.c_str());
        milestone(line);
    }
    if (target == 0 && std::fabs(v) < 0.3f && (remaining < 0.5f || atBayEnd)) {
        // At rest in the bay and the stop does not fill: a corner is off its marker. Read the
        // bay guide as a driver would, back up along the bay and pull in again, straight.
        if (++stuckFrames_ == kReparkFrames) {
            std::string advice;
            if (auto* g = world_.findComponent<BayGuide>()) advice = g->advice;
            const Vec3 rel = targetStop_->inverseTransformPoint(bus->position());
            const Vec3 h = targetStop_->inverseTransformDirection(bus->forward());
            char at[200];
            std::snprintf(at, sizeof at,
                          "in the bay but not over every marker (%.2f m along, %.2f m across, %.1f deg; the bay "
                          "guide says \"%s\"): backing up to pull in again",
                          rel.z, rel.x, std::atan2(h.x, h.z) * kRad2Deg, advice.c_str());
            milestone(at);
            reparkBacking_ = kReparkBackFrames;
            stuckFrames_ = 0;
        }
    } else {
        stuckFrames_ = 0;
    }
    steerAndPedal(steer, target);
}

}  // namespace sl
