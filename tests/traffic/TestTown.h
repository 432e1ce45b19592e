#pragma once
// A small town built in code for traffic runs: signalled intersections, routes along the
// right-hand lanes of the roads between them, and AI cars on the routes. Roads run along x and z
// only. Shared by the traffic tests and the traffic benchmark.

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/movers/AiCarController.h"
#include "platform/movers/SignalStopLine.h"
#include "platform/movers/TrafficVehicleController.h"
#include "platform/movers/WaypointPath.h"
#include "platform/physics/BoxCollider.h"
#include "traffic/ChowkSignalManager.h"

namespace sl::test {

class TestTown {
public:
    // Travel directions of arriving traffic, in signal-head order.
    static constexpr Vec3 kArrivals[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};

    explicit TestTown(World& w) : world_(w) {}

    // Distance from a road's centre line to a lane's centre.
    float laneOffset = 2;
    // Distance from an intersection's centre back to its stop lines.
    float stopBack = 9;

    // A four-way intersection: head k governs traffic arriving along kArrivals[k]; each head has
    // its red, yellow and green lamps and, as child 3, the stop line across its lane, tagged
    // "sigstop" as the bus's look-ahead expects.
    ChowkSignalManager* intersection(Vec3 centre, float green, float yellow, float red) {
        GameObject* chowk = world_.createObject("Chowk" + std::to_string(++chowks_));
        chowk->setPosition(centre);
        for (const Vec3& d : kArrivals) {
            GameObject* head = world_.createObject("Head", chowk);
            for (const char* lamp : {"Red", "Yellow", "Green"}) world_.createObject(lamp, head);
            GameObject* line = world_.createObject("Stop line", head);
            line->setTag("sigstop");
            line->setPosition(centre - d * stopBack + rightOf(d) * laneOffset);
            line->setRotation(Quat::lookRotation(d));
            auto* trigger = line->addComponent<BoxCollider>();
            trigger->size = {laneOffset * 2, 2, 0.5f};
            trigger->isTrigger = true;
            auto* stop = line->addComponent<SignalStopLine>();
            stop->stopLamps = {head->child(0), head->child(1)};
            stop->width = laneOffset * 2;
            lines.push_back(stop);
        }
        auto* m = chowk->addComponent<ChowkSignalManager>();
        m->signalChowkType = 4;
        m->greenLightDelay = green;
        m->YellowLightDelay = yellow;
        m->RedLightDelay = red;
        return m;
    }

    // A route through road nodes (neighbours share x or z), on the right-hand lane.
    WaypointPath* route(const std::vector<Vec3>& nodes, bool loop) {
        GameObject* r = world_.createObject("Route" + std::to_string(++routes_));
        const size_t n = nodes.size();
        for (size_t i = 0; i < n; ++i) {
            const bool hasIn = loop || i > 0, hasOut = loop || i + 1 < n;
            const Vec3 in = hasIn ? (nodes[i] - nodes[(i + n - 1) % n]).normalized() : Vec3{};
            const Vec3 out = hasOut ? (nodes[(i + 1) % n] - nodes[i]).normalized() : Vec3{};
            Vec3 p = nodes[i];
            if (!hasIn)
                p += rightOf(out) * laneOffset;
            else if (!hasOut || dot(in, out) > 0.99f)
                p += rightOf(in) * laneOffset;
            else
                p += (rightOf(in) + rightOf(out)) * laneOffset;  // where the two lanes cross
            world_.createObject("wp", r)->setPosition(p);
        }
        auto* path = r->addComponent<WaypointPath>();
        path->loop = loop;
        return path;
    }

    // An AI car standing on the route at a distance along it, with its traffic controller.
    AiCarController* car(WaypointPath* on, float along, float maxSpeed = 12) {
        GameObject* o = world_.createObject("Car" + std::to_string(++cars_));
        o->setPosition(on->pointAt(along));
        o->setRotation(Quat::lookRotation(on->directionAt(along)));
        auto* ai = o->addComponent<AiCarController>();
        ai->maxSpeed = maxSpeed;
        ai->route = on;
        o->addComponent<TrafficVehicleController>();
        cars.push_back(ai);
        return ai;
    }

    static Vec3 rightOf(Vec3 d) { return cross(Vec3::up(), d); }

    std::vector<SignalStopLine*> lines;
    std::vector<AiCarController*> cars;

private:
    World& world_;
    int chowks_ = 0, routes_ = 0, cars_ = 0;
};

}  // namespace sl::test
