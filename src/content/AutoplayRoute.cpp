#include "content/Autoplay.h"

#include <algorithm>
#include <cmath>

#include "content/AutoplaySupport.h"
#include "content/CityBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "traffic/SignalHead.h"

namespace sl {

using namespace autoplay;

namespace {

// How far before the bay the bus starts to pull over from the lane to the kerb.
constexpr float kPullInLength = 30.0f;

}  // namespace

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

}  // namespace sl
