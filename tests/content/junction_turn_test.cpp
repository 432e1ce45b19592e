// Turning at a junction of the shipped city as a driver by eye does: from the lane or from the kerb
// lane beside it, at 20 km/h, the wheel at full lock from wherever the driver starts to turn. The
// bus gets round without stopping, and its body never reaches a signal pole, a lamp post or a tree:
// the street furniture stands back from the corners.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "LevelSceneFixture.h"
#include "content/BusPrefab.h"
#include "content/MapLayout.h"
#include "driving/VehicleInputAdapter.h"
#include "level/Constants.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/VehiclePhysics.h"

namespace sl::test {
namespace {

constexpr float kKmh = 1.0f / 3.6f;

struct Furniture {
    Vec3 at;
    float radius;  // a round post's, or half a box's diagonal
    std::string name;
};

class JunctionTurn : public LevelSceneFixture {
protected:
    void SetUp() override {
        Constants::tiltcontrol = false;
        Constants::steercontrol = false;
        load(kDayLevelScene, 0);
        frame();
        // An empty city: the turn is what is tried, not the traffic.
        if (GameObject* traffic = world.findPath("Traffic")) traffic->setActive(false);
        map = MapLayout::load(MapLayout::defaultPath());
        for (const char* holder : {"City/Signal poles", "City/Street furniture"}) collect(world.findPath(holder));
        ASSERT_FALSE(furniture.empty());
        vehicle = bus()->getComponent<VehiclePhysics>();
        adapter = bus()->getComponent<VehicleInputAdapter>();
    }

    void collect(GameObject* holder) {
        if (!holder) return;
        for (size_t i = 0; i < holder->childCount(); ++i) {
            GameObject* c = holder->child(i);
            if (const auto* round = c->getComponent<CapsuleCollider>()) {
                furniture.push_back({c->position(), round->radius, c->name()});
            } else if (const auto* box = c->getComponent<BoxCollider>()) {
                const float r = 0.5f * std::sqrt(box->size.x * box->size.x + box->size.z * box->size.z);
                furniture.push_back({c->position(), r, c->name()});
            }
        }
    }

    // How close the bus's body comes to the nearest piece of furniture, flat, from its sides.
    float clearance(std::string& nearest) const {
        const float halfW = kBusWidth * 0.5f;
        const auto* shell = bus()->getComponent<BoxCollider>();
        const float halfL = shell->size.z * 0.5f;
        float best = 1e9f;
        for (const Furniture& f : furniture) {
            const Vec3 local = bus()->inverseTransformPoint(f.at);
            if (std::fabs(local.x) > 20 || std::fabs(local.z) > 20) continue;
            const float dx = std::max(0.0f, std::fabs(local.x) - halfW);
            const float dz = std::max(0.0f, std::fabs(local.z - shell->center.z) - halfL);
            const float d = std::sqrt(dx * dx + dz * dz) - f.radius;
            if (d < best) {
                best = d;
                nearest = f.name;
            }
        }
        return best;
    }

    MapLayout map;
    std::vector<Furniture> furniture;
    VehiclePhysics* vehicle = nullptr;
    VehicleInputAdapter* adapter = nullptr;
};

struct Turn {
    const char* what;
    const char* junction;  // arrived at from the south
    float lane;            // from the road's centre line, metres
    float steer;           // -1 full lock left, 1 full lock right
    float start;           // where the front axle is when the wheel goes over: metres past the junction's near edge
};

TEST_F(JunctionTurn, FromEitherLaneAtFullLockTheBusGetsRoundClearOfTheFurniture) {
    const float half = map.roadWidth * 0.5f;
    const float kerbLane = half - kBusWidth * 0.5f - 0.35f;
    const Turn turns[] = {
        {"left from the lane, early", "C", 2, -1, -1},
        {"left from the lane", "C", 2, -1, 2},
        {"left from the lane, late", "C", 2, -1, 5},
        {"left from the kerb lane, early", "C", kerbLane, -1, -1},
        {"left from the kerb lane", "C", kerbLane, -1, 2},
        {"left from the kerb lane, late", "C", kerbLane, -1, 5},
        {"right from the lane", "C", 2, 1, -4},
        {"right from the lane, late", "C", 2, 1, -1},
        {"right from the kerb lane", "C", kerbLane, 1, -1},
        {"right from the kerb lane, late", "C", kerbLane, 1, 1},
        // Where the far side is kerbed straight across.
        {"left at a T from the lane", "N", 2, -1, 2},
        {"left at a T from the lane, late", "N", 2, -1, 5},
        {"left at a T from the kerb lane, late", "N", kerbLane, -1, 5},
        {"left at a T from the lane, very late", "N", 2, -1, 7},
    };
    const Vec3 in{0, 0, 1};
    const Vec3 right = cross(Vec3::up(), in);
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.what);
        const MapNode& c = map.nodes[size_t(map.nodeIndex(t.junction))];
        vehicle->placeAt(c.position - in * 45.0f + right * t.lane, in);
        frames(10);
        bool turning = false;
        float lowest = 1e9f, closest = 1e9f, turned = 0;
        std::string nearest;
        for (int i = 0; i < int(14 / kFrame) && turned < 85; ++i) {
            const float v = vehicle->forwardSpeed();
            adapter->forwardInput = v < 20 * kKmh ? 1.0f : 0.0f;
            adapter->reverseInput = v > 22 * kKmh ? 0.3f : 0.0f;
            const float frontAxle = dot(bus()->transformPoint({0, 0, vehicle->frontAxle}) - c.position, in) + half;
            if (!turning && frontAxle >= t.start) turning = v > 18 * kKmh;
            adapter->steerInput = turning ? t.steer : 0.0f;
            frame();
            if (!turning) continue;

            lowest = std::min(lowest, vehicle->forwardSpeed());
            std::string n;
            const float d = clearance(n);
            if (d < closest) {
                closest = d;
                nearest = n;
            }
            Vec3 f = bus()->forward();
            turned = std::acos(std::clamp(dot(Vec3{f.x, 0, f.z}.normalized(), in), -1.0f, 1.0f)) * kRad2Deg;
        }
        adapter->forwardInput = adapter->reverseInput = adapter->steerInput = 0;
        std::printf("[ turn ] %-36s turned %3.0f deg, lowest %4.1f km/h, %4.2f m from %s\n", t.what, double(turned),
                    double(lowest / kKmh), double(closest), nearest.c_str());
        EXPECT_TRUE(turning) << "never reached the turn at speed";
        EXPECT_GE(turned, 85.0f) << "did not get round";
        // A turn begun early meets the kerb, and may lose some speed to it.
        EXPECT_GT(lowest, 5 * kKmh) << "stopped in the turn";
        EXPECT_GT(closest, 0.15f) << "the body reached " << nearest;
    }
}

// Creeping along the kerb lane with the right tyres against the kerb, throttle held: out of a
// junction past its corner and dropped kerbs, and along a road's kerb. The bus scrapes along and
// keeps most of the speed it would have on open road.
TEST_F(JunctionTurn, ThrottleAlongTheRightKerbKeepsMostOfTheSpeed) {
    struct Case {
        const char* what;
        float from;   // where the front axle starts, metres past the junction's far edge
        float angle;  // heading into the kerb, degrees
        float kmh;
    };
    const Case cases[] = {
        {"out of the junction, 2 deg", -8, 2, 15},
        {"out of the junction, 4 deg", -4, 4, 20},
        {"along the road, 2 deg", 30, 2, 15},
        {"along the road, 5 deg", 30, 5, 25},
    };
    const float half = map.roadWidth * 0.5f;
    const MapNode& c = map.nodes[size_t(map.nodeIndex("C"))];
    const Vec3 out{0, 0, 1};
    const Vec3 right = cross(Vec3::up(), out);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        float open = 0;
        for (bool kerb : {false, true}) {
            // Right tyres a hand's width off the kerb (on open road: the lane's middle).
            const Vec3 heading = (out + right * (kerb ? std::tan(k.angle * kDeg2Rad) : 0.0f)).normalized();
            // Placed by its front right tyre.
            const float sn = kerb ? std::sin(k.angle * kDeg2Rad) : 0.0f, cs = std::sqrt(1 - sn * sn);
            const float lateral = (kerb ? half - 0.15f - 0.1f : 2.0f + vehicle->halfTrack) - vehicle->halfTrack * cs -
                                  vehicle->frontAxle * sn;
            const Vec3 start = c.position + out * (half + k.from - vehicle->frontAxle * cs) + right * lateral;
            vehicle->placeAt(start, heading);
            frames(10);
            bus()->getComponent<Rigidbody>()->setVelocity(bus()->forward() * (k.kmh * kKmh));
            float lowest = 1e9f;
            for (int i = 0; i < int(6 / kFrame); ++i) {
                adapter->forwardInput = 1;
                adapter->steerInput = 0;
                frame();
                if (i * kFrame > 1) lowest = std::min(lowest, vehicle->forwardSpeed());
            }
            adapter->forwardInput = 0;
            const float end = vehicle->forwardSpeed();
            if (!kerb) {
                open = end;
                continue;
            }
            std::printf("[ kerb ] %-30s %5.1f km/h after 6 s (lowest %5.1f, open road %5.1f)\n", k.what,
                        double(end / kKmh), double(lowest / kKmh), double(open / kKmh));
            EXPECT_GT(end, 0.7f * open) << "the kerb holds the bus back";
            EXPECT_GT(lowest, 0.6f * k.kmh * kKmh) << "the kerb slows the bus to a crawl";
            EXPECT_LT(dot(bus()->position() - c.position, right), half - 1.0f) << "over the kerb";
        }
    }
}

}  // namespace
}  // namespace sl::test
