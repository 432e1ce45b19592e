#include "content/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "content/AutoplaySupport.h"
#include "content/BusCatalogue.h"
#include "driving/BayGuide.h"
#include "driving/RouteGuide.h"
#include "level/GameCompleteScript.h"
#include "level/PrefKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/prefs/Preferences.h"
#include "platform/services/Services.h"
#include "platform/ui/UiSystem.h"

namespace sl {

using namespace autoplay;

namespace {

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
constexpr float kWheelBase = buses::kBusSize.frontAxle - buses::kBusSize.rearAxle;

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

bool Autoplay::planRoute() {
    GameObject* bus = playerBus();
    if (!bus || !targetStop_ || !route_.plan(world_, map_, bus->position(), bus->forward(), *targetStop_)) return false;
    turnStage_ = 0;
    pathIndex_ = 0;
    return true;
}

void Autoplay::planStraightIn() {
    GameObject* bus = playerBus();
    if (!bus || !targetStop_) return;
    route_.straightIn(bus->position());
    pathIndex_ = 0;
}

GameObject* Autoplay::playerBus() {
    GameObject* b = bus_.get();
    if (!b || !b->activeInHierarchy() || !b->compareTag("Player")) {
        b = world_.findWithTag("Player");
        bus_ = ObjRef(b);
    }
    return b;
}

void Autoplay::steerAndPedal(float steer, float targetSpeed) {
    GameObject* bus = playerBus();
    auto* vp = bus ? bus->getComponent<VehiclePhysics>() : nullptr;
    float v = vp ? vp->forwardSpeed() : 0;
    GameObject* accel = touch_.control("GameControler", "RaceButtonPressed");
    GameObject* reverse = touch_.control("GameControler", "ReverseButtonPressed");
    GameObject* brake = touch_.control("GameControler", "BreakButtonPressed");
    if (targetSpeed <= 0.01f && std::fabs(v) < 0.4f) {
        touch_.hold(kPedalPointer, nullptr, false);
        touch_.hold(kBrakePointer, brake, true);
    } else if (v < targetSpeed - 0.3f) {
        touch_.hold(kBrakePointer, nullptr, false);
        touch_.hold(kPedalPointer, accel, true);
    } else if (v > targetSpeed + kOverspeed && v > 0.4f) {
        touch_.hold(kBrakePointer, nullptr, false);
        touch_.hold(kPedalPointer, reverse, true);  // the reverse pedal brakes while rolling forward
    } else {
        touch_.hold(kPedalPointer, nullptr, false);
        touch_.hold(kBrakePointer, nullptr, false);
    }
    // The steering buttons are all-or-nothing: tap them in proportion to the steering wanted.
    steerAccum_ += std::clamp(steer, -1.0f, 1.0f);
    GameObject* want = nullptr;
    if (steerAccum_ > 0.5f) {
        want = touch_.control("GameControler", "RightButtonPressed");
        steerAccum_ -= 1;
    } else if (steerAccum_ < -0.5f) {
        want = touch_.control("GameControler", "LeftButtonPressed");
        steerAccum_ += 1;
    }
    if (want)
        touch_.hold(kSteerPointer, want, true);
    else
        touch_.hold(kSteerPointer, nullptr, false);
}

bool Autoplay::turnBack(Vec3 p, Vec3 fwd, float v) {
    if (route_.turnsBack.empty() || pathIndex_ + 2 < route_.turnsBack.front().at) return false;
    const AutoplayRoute::TurnBack& u = route_.turnsBack.front();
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
    GameObject* left = touch_.control("GameControler", "LeftButtonPressed");
    GameObject* right = touch_.control("GameControler", "RightButtonPressed");
    GameObject* accel = touch_.control("GameControler", "RaceButtonPressed");
    GameObject* reverse = touch_.control("GameControler", "ReverseButtonPressed");
    touch_.hold(kBrakePointer, nullptr, false);
    auto nextStage = [&] {
        ++turnStage_;
        turnFrames_ = 0;
        turnFrom_ = p;
    };
    // The first leg also ends with the nose at the far kerb: driven on up it, the bus sticks
    // on the pavement and can go neither way.
    const float kerb = map_.roadWidth * 0.5f + 0.5f;
    const bool noseAtKerb =
        dot(flatten(p + fwd * (buses::kBusSize.length * 0.5f) - u.node), cross(u.in, Vec3::up())) > kerb;
    if (turnStage_ == 1) {
        if (dot(fwd, u.in) < 0.05f || stalled || noseAtKerb) return nextStage(), true;
        touch_.hold(kSteerPointer, left, true);
        touch_.hold(kPedalPointer, v < 2.0f ? accel : nullptr, v < 2.0f);
        return true;
    }
    if (turnStage_ == 2) {
        // Stop first, then back away.
        if (dot(fwd, u.in) < -0.75f || stalled) return nextStage(), true;
        touch_.hold(kSteerPointer, right, true);
        touch_.hold(kPedalPointer, reverse, v > -2.0f);
        return true;
    }
    if (turnStage_ == 3 && dot(fwd, u.in) > -0.85f && !stalled) {
        touch_.hold(kSteerPointer, left, true);
        touch_.hold(kPedalPointer, v < 2.0f ? accel : nullptr, v < 2.0f);
        return true;
    }
    if (turnStage_ == 3 && stalled && dot(fwd, u.in) > -0.5f) {
        // Not round yet and against something: one more shunt back.
        turnStage_ = 2;
        turnFrames_ = 0;
        return true;
    }
    // Round: pick the path up in the lane back.
    pathIndex_ = std::min(route_.path.size() - 1, u.at + 8);
    route_.turnsBack.erase(route_.turnsBack.begin());
    turnStage_ = 0;
    stallFrom_ = p;
    blockedFrames_ = 0;
    touch_.hold(kSteerPointer, nullptr, false);
    touch_.hold(kPedalPointer, nullptr, false);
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
        touch_.hold(kPedalPointer, nullptr, false);
        touch_.hold(kSteerPointer, nullptr, false);
        touch_.hold(kBrakePointer, nullptr, false);
        if (doorButton && doorButton->activeInHierarchy() && touch_.tap("GameControler", "BusDoor"))
            milestone(servedSeen_ >= 2 ? "doors open: passengers leave" : "doors open: passengers board");
        return;
    }
    if (phase_ == Phase::AtStop) {
        milestone("boarding done, controls back");
        phase_ = Phase::Drive;
        targetStop_.reset();
        // The pedal and wheel inputs still hold what our fingers held when the controls went
        // away; a tap on each pedal and steering button lets them go, as a player's would.
        touch_.letGo();
        for (const char* op : {"RaceButtonPressed", "ReverseButtonPressed", "LeftButtonPressed", "RightButtonPressed"})
            if (GameObject* c = touch_.control("GameControler", op)) {
                touch_.hold(AutoplayTouch::kTapPointer, c, true);
                touch_.hold(AutoplayTouch::kTapPointer, nullptr, false);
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
            for (size_t i = 0; i + 1 < route_.path.size(); ++i) length += distance(route_.path[i], route_.path[i + 1]);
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

    // The way ahead; replanning and bending it round an obstacle change it in place.
    const std::vector<Vec3>& path = route_.path;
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
        for (size_t look = 0; look < 12 && pathIndex_ + 1 < path.size(); ++look) {
            size_t best = pathIndex_;
            float bestD = distance(path[pathIndex_], p);
            float walked = arc;
            for (size_t i = pathIndex_ + 1; i < std::min(path.size(), pathIndex_ + 12); ++i) {
                walked += distance(path[i - 1], path[i]);
                if (walked > 10) break;
                // Only points the bus heads along: where the way comes back the other way in the
                // lane alongside (round a dead end), those points are near but not yet reached.
                const Vec3 along = i + 1 < path.size() ? path[i + 1] - path[i] : path[i] - path[i - 1];
                if (dot(flatten(along), fwd) < -0.2f * flatten(along).length()) continue;
                if (float d = distance(path[i], p); d < bestD) best = i, bestD = d;
            }
            if (best == pathIndex_) break;
            for (size_t i = pathIndex_ + 1; i <= best; ++i) arc += distance(path[i - 1], path[i]);
            pathIndex_ = best;
        }
    }
    // A point just passed is done with; one behind a bus that has swung round (mid-way through
    // turning back at a dead end, or thrown off line) is not, or the whole way back would be
    // skipped a point a frame.
    if (pathIndex_ + 1 < path.size() && dot(path[pathIndex_] - p, fwd) < 0 && distance(path[pathIndex_], p) < 6 &&
        dot(flatten(path[pathIndex_ + 1] - path[pathIndex_]), fwd) > 0)
        ++pathIndex_;
    float remaining = distance(p, path[pathIndex_]);
    for (size_t i = pathIndex_; i + 1 < path.size(); ++i) remaining += distance(path[i], path[i + 1]);
    if (turnBack(p, fwd, v)) return;
    // Pure pursuit on a point a speed-dependent distance ahead along the path.
    const float look = std::clamp(3.5f + 0.5f * std::fabs(v), 4.5f, 12.0f);
    Vec3 aim = path.back();
    {
        float walked = distance(p, path[pathIndex_]);
        aim = path[pathIndex_];
        for (size_t i = pathIndex_; i + 1 < path.size() && walked < look; ++i) {
            float seg = distance(path[i], path[i + 1]);
            if (walked + seg >= look) {
                aim = lerp(path[i], path[i + 1], (look - walked) / std::max(seg, 1e-3f));
                walked = look;
                break;
            }
            walked += seg;
            aim = path[i + 1];
        }
        // Near the end of the way, aim on along the bay's axis rather than at its centre: a bus
        // chasing the centre point swings round it as it closes in and comes to rest askew, with
        // a corner off the markers.
        if (walked < look) {
            const Vec3 axis = flatten(route_.bayAxis).normalized();
            aim = path.back() + axis * (look - walked);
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
        float ahead = distance(p, path[pathIndex_]);
        for (size_t i = pathIndex_; i + 2 < path.size() && ahead < 60; ++i) {
            Vec3 a = (path[i + 1] - path[i]).normalized(), b = (path[i + 2] - path[i + 1]).normalized();
            if (dot(a, b) < 0.985f)
                target = std::min(target, std::sqrt(kCornerSpeed * kCornerSpeed + 2 * kDecel * ahead));
            ahead += distance(path[i], path[i + 1]);
        }
    }
    // Red or yellow ahead: stop at the line, as the crossing traffic has its green.
    {
        float ahead = distance(p, path[pathIndex_]);
        size_t i = pathIndex_;
        for (const AutoplayRoute::Light& l : route_.lights) {
            if (l.at < pathIndex_ || !l.head) continue;
            for (; i < l.at && i + 1 < path.size(); ++i) ahead += distance(path[i], path[i + 1]);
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
            route_.bendAround(inWay->position(), pathIndex_, map_.laneWidth);
        }
    } else if (!inWay) {
        obstacle_.reset();
        obstacleFrames_ = 0;
    }
    if (bypassBacking_ > 0) {
        --bypassBacking_;
        touch_.hold(kBrakePointer, nullptr, false);
        touch_.hold(kSteerPointer, nullptr, false);
        touch_.hold(kPedalPointer, touch_.control("GameControler", "ReverseButtonPressed"), v > -2.0f);
        return;
    }
    // Level with the bay's centre or a little past it: stop there rather than chase the point
    // round (a bus that runs on past it would have to turn on the pavement to come back).
    const bool atBayEnd = distance(p, path.back()) < 3 && dot(p - path.back(), flatten(route_.bayAxis)) > -0.3f;
    if (remaining < 0.5f || atBayEnd) target = 0;
    if (reparkBacking_ > 0) {
        // Backing up, it turns the bus square to the bay again: wheels to the side the nose points
        // to swing the nose back the other way.
        const Vec3 axis = flatten(route_.bayAxis).normalized();
        const float yawDeg = std::atan2(dot(fwd, cross(Vec3::up(), axis)), dot(fwd, axis)) * kRad2Deg;
        const char* turn = yawDeg > 1.5f ? "RightButtonPressed" : yawDeg < -1.5f ? "LeftButtonPressed" : nullptr;
        touch_.hold(kBrakePointer, nullptr, false);
        touch_.hold(kSteerPointer, turn ? touch_.control("GameControler", turn) : nullptr, turn != nullptr);
        touch_.hold(kPedalPointer, touch_.control("GameControler", "ReverseButtonPressed"), v > -1.5f);
        // Far enough back to line up with the bay before reaching it again, or as far as the road
        // behind lets it (a car pulled up behind the bus).
        const float behind = dot(path.back() - p, axis);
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
        touch_.hold(kBrakePointer, nullptr, false);
        touch_.hold(kSteerPointer,
                    touch_.control("GameControler", steer < 0 ? "RightButtonPressed" : "LeftButtonPressed"), true);
        touch_.hold(kPedalPointer, touch_.control("GameControler", "ReverseButtonPressed"), v > -2.5f);
        return;
    }
    if (trace_ && world_.time().frameCount % 60 == 0) {
        char line[260];
        GameObject* lb = touch_.control("GameControler", "LeftButtonPressed");
        auto* ui = world_.service<UiSystem>();
        std::snprintf(line, sizeof line,
                      "  bus %.1f %.1f v %.2f  aim %.1f %.1f  left %.1f m  steer %.2f (wheels %.1f deg)  target %.1f  "
                      "point %zu/%zu  left button %s ground %d %s",
                      p.x, p.z, v, aim.x, aim.z, remaining, steer, vp ? vp->steerAngle() : 0.0f, target, pathIndex_,
                      path.size(), lb ? (ui->checkPress(lb).ok ? "ok" : ui->checkPress(lb).reason.c_str()) : "missing",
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
