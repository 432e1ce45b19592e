#include "content/AutoplayRoute.h"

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

bool AutoplayRoute::plan(World& world, const MapLayout& map, Vec3 busAt, Vec3 busHeading, GameObject& stopObject) {
    GameObject* gate = findTagged(&stopObject, "checkdirection");
    bayCentre = gate->position();
    bayCentre.y = 0;
    bayAxis = gate->forward();
    // The map stop this stop stands at, and the lane the bus is in now.
    const MapStop* stop = nullptr;
    float best = 1e9f;
    for (auto& s : map.stops) {
        float d = distance(stopBayCentre(map, s), bayCentre);
        if (d < best) best = d, stop = &s;
    }
    if (!stop || best > 20) return false;
    Vec3 p = busAt, h = busHeading;
    p.y = 0;
    LanePlace cur;
    best = 1e9f;
    for (auto& r : map.roads)
        for (int dir = 0; dir < 2; ++dir) {
            int from = dir ? r.b : r.a, to = dir ? r.a : r.b;
            Vec3 a = map.lanePoint({from, to, 0}), b = map.lanePoint({from, to, 1});
            Vec3 d = map.direction(from, to);
            if (dot(d, h) < 0.3f) continue;
            float t = std::clamp(dot(p - a, d) / r.length, 0.0f, 1.0f);
            float off = distance(lerp(a, b, t), p);
            if (off < best) best = off, cur = {from, to, t};
        }
    if (cur.from < 0) return false;

    const float half = map.roadWidth * 0.5f;
    auto along = [&](int from, int to, float t0, float t1) {
        float len = map.roads[size_t(map.roadBetween(from, to))].length;
        int n = std::max(1, int((t1 - t0) * len / 4));
        for (int i = 1; i <= n; ++i) path.push_back(map.lanePoint({from, to, t0 + (t1 - t0) * float(i) / float(n)}));
    };
    auto cut = [&](int from, int to, bool atEnd) {
        float len = map.roads[size_t(map.roadBetween(from, to))].length;
        const MapNode& n = map.nodes[size_t(atEnd ? to : from)];
        float c = (n.deadEnd ? 0 : half + 6) / len;
        return atEnd ? 1 - c : c;
    };
    auto corner = [&](int prev, int node, int next) {
        Vec3 d1 = map.direction(prev, node), d2 = map.direction(node, next);
        Vec3 c = map.nodes[size_t(node)].position;
        Vec3 a = c + cross(Vec3::up(), d1) * (map.laneWidth * 0.5f) - d1 * (half + 6);
        Vec3 b = c + cross(Vec3::up(), d2) * (map.laneWidth * 0.5f) + d2 * (half + 6);
        // Control point: where the two lane lines cross (the middle for a straight crossing).
        Vec3 ctrl = std::fabs(dot(d1, d2)) > 0.95f ? (a + b) * 0.5f
                                                   : c + cross(Vec3::up(), d1) * (map.laneWidth * 0.5f) +
                                                         cross(Vec3::up(), d2) * (map.laneWidth * 0.5f);
        for (int i = 1; i <= 8; ++i) {
            float t = float(i) / 8;
            path.push_back(a * ((1 - t) * (1 - t)) + ctrl * (2 * (1 - t) * t) + b * (t * t));
        }
    };

    path.clear();
    lights.clear();
    turnsBack.clear();
    const LanePlace& goal = stop->place;
    if (cur.from == goal.from && cur.to == goal.to && goal.t > cur.t + 0.02f) {
        along(cur.from, cur.to, cur.t, goal.t);
    } else {
        std::vector<int> nodes = map.route(cur.from, cur.to, goal.from, goal.to);
        if (nodes.empty()) return false;
        nodes.insert(nodes.begin(), cur.from);
        nodes.push_back(goal.to);
        along(cur.from, cur.to, cur.t, std::max(cur.t, cut(cur.from, cur.to, true)));
        for (size_t i = 1; i + 1 < nodes.size(); ++i) {
            const MapNode& n = map.nodes[size_t(nodes[i])];
            if (n.signal != 0)
                if (SignalHead* head = SignalHead::facing(world, n.id, map.nodes[size_t(nodes[i - 1])].id))
                    lights.push_back({path.size(), &head->gameObject()});
            // Turning back at a dead end: far too tight for the bus in one sweep, so it is driven
            // as a three-point turn when the bus gets there.
            if (nodes[i - 1] == nodes[i + 1])
                turnsBack.push_back(
                    {path.size(), map.direction(nodes[i - 1], nodes[i]), map.nodes[size_t(nodes[i])].position});
            corner(nodes[i - 1], nodes[i], nodes[i + 1]);
            bool last = i + 2 == nodes.size();
            float t0 = cut(nodes[i], nodes[i + 1], false);
            float t1 = last ? goal.t : cut(nodes[i], nodes[i + 1], true);
            if (t1 > t0) along(nodes[i], nodes[i + 1], t0, t1);
        }
    }
    // The bay lies against the kerb, right of the lane: ease over to it along the run-in, as a
    // driver pulls in to a stop, rather than sideways at the end.
    const float shift = stopBayShift(map);
    const Vec3 kerbward = cross(Vec3::up(), bayAxis);
    for (Vec3& q : path) {
        const float behind = dot(bayCentre - q, bayAxis);
        const float aside = dot(q - bayCentre, kerbward);
        // The lane's own last point lies level with the bay centre, a hair either side of it.
        if (behind < -0.5f || behind > kPullInLength || std::fabs(aside + shift) > 1.5f) continue;
        const float u = std::clamp(1 - behind / kPullInLength, 0.0f, 1.0f);
        q = q + kerbward * (shift * u * u * (3 - 2 * u));
    }
    path.push_back(bayCentre);
    lanePath = path;
    return true;
}

void AutoplayRoute::straightIn(Vec3 busAt) {
    const Vec3 axis = flatten(bayAxis).normalized();
    const Vec3 end = path.empty() ? bayCentre : path.back();
    // From level with the bus, on the bay's line, to the bay's centre.
    const float behind = dot(end - flatten(busAt), axis);
    path.clear();
    for (float d = behind; d > 0; d -= 2.0f) path.push_back(end - axis * d);
    path.push_back(end);
    lanePath = path;
    lights.clear();
    turnsBack.clear();
}

void AutoplayRoute::bendAround(Vec3 obstacleAt, size_t from, float laneWidth) {
    const Vec3 at = flatten(obstacleAt);
    // Back into the bus's own lane first: the last way round is done with.
    path = lanePath;
    // An obstacle outside the lane (a car coming the other way while the bus was passing
    // something) needs no way round: backing up and keeping to the lane clears it.
    float offLane = 1e9f;
    for (size_t i = from; i < path.size(); ++i) offLane = std::min(offLane, distance(path[i], at));
    if (offLane > laneWidth * 0.5f + 1.0f) return;
    // Alongside the obstacle the path runs one lane over to the left, easing out before it and
    // back in after it.
    constexpr float kNear = 9, kEase = 6;
    const float shift = laneWidth;
    for (size_t i = from; i + 1 < path.size(); ++i) {
        const float d = distance(path[i], at);
        if (d > kNear + kEase) continue;
        Vec3 dir = path[i + 1] - path[i];
        dir.y = 0;
        if (dir.sqrLength() < 1e-6f) continue;
        const Vec3 left = cross(dir.normalized(), Vec3::up());
        path[i] = path[i] + left * (shift * std::clamp((kNear + kEase - d) / kEase, 0.0f, 1.0f));
    }
}

}  // namespace sl
