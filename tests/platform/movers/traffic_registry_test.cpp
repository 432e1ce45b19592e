#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "MoverFixture.h"
#include "platform/movers/TrafficRegistry.h"
#include "platform/movers/TrafficVehicleController.h"

namespace sl::test {
namespace {

// Vehicles standing about a town; every look-up is checked against the plain test of all of them.
class RegistryLookups : public MoverFixture {
protected:
    void place(const std::vector<Vec3>& at) {
        for (const Vec3& p : at) object("Car", p)->addComponent<TrafficVehicleController>();
        step();
    }
    std::set<uint64_t> near(Vec3 p, float reach) {
        std::set<uint64_t> seen;
        TrafficRegistry::of(world).vehiclesNear(world.time(), p, reach,
                                                [&](const TrafficRegistry::VehicleSnap& v) { seen.insert(v.id); });
        return seen;
    }
    std::set<uint64_t> within(Vec3 p, float reach) {
        std::set<uint64_t> out;
        for (const TrafficRegistry::VehicleSnap& v : TrafficRegistry::of(world).vehicleSnapshot(world.time()))
            if (std::fabs(v.footprint.position.x - p.x) <= reach && std::fabs(v.footprint.position.z - p.z) <= reach)
                out.insert(v.id);
        return out;
    }
    // Every vehicle within reach is visited, whichever cells the look-up spans.
    void expectNoneLeftOut(const std::vector<Vec3>& queries, float reach) {
        for (const Vec3& q : queries) {
            const std::set<uint64_t> seen = near(q, reach), due = within(q, reach);
            EXPECT_TRUE(std::includes(seen.begin(), seen.end(), due.begin(), due.end()))
                << "at " << q.x << ", " << q.z << " reach " << reach;
        }
    }
};

TEST_F(RegistryLookups, FindsEveryVehicleWithinReachOnBothSidesOfTheOrigin) {
    // On and beside cell borders (multiples of 32 m), either side of 0 on both axes.
    std::vector<Vec3> at;
    for (float x : {-96.0f, -64.5f, -32.0f, -0.1f, 0.0f, 31.9f, 32.0f, 70.0f})
        for (float z : {-40.0f, -0.5f, 0.0f, 0.5f, 33.0f, 64.0f}) at.push_back({x, 0, z});
    place(at);
    std::vector<Vec3> queries;
    for (float x : {-100.0f, -33.0f, -1.0f, 0.0f, 1.0f, 40.0f, 90.0f})
        for (float z : {-45.0f, -1.0f, 0.0f, 30.0f, 70.0f}) queries.push_back({x, 0, z});
    for (float reach : {0.5f, 5.0f, 31.0f, 55.0f, 400.0f}) expectNoneLeftOut(queries, reach);
}

TEST_F(RegistryLookups, LooksOnlyInTheCellsAboutTheQuery) {
    // A row of cars 2 km long: a look-up at one end sees nothing of the other.
    std::vector<Vec3> at;
    for (int i = 0; i < 200; ++i) at.push_back({float(i) * 10, 0, 0});
    place(at);
    const std::set<uint64_t> seen = near({0, 0, 0}, 40);
    EXPECT_GE(seen.size(), within({0, 0, 0}, 40).size());
    EXPECT_LT(seen.size(), 20u);
}

TEST_F(RegistryLookups, ATownTooWideForItsCellsAndAVehicleFlungAwayLeaveNoneOut) {
    // Far too wide for cells of 32 m: the grid gets coarser cells and must still find all.
    std::vector<Vec3> at = {{-60000, 0, -5}, {-59990, 0, 4},    {0, 0, 0},
                            {15, 0, -3},     {60000, 0, 70000}, {59970, 0, 69990}};
    // A body thrown to no place at all does not take the rest with it.
    at.push_back({3e9f, 0, -3e9f});
    at.push_back({NAN, 0, 0});
    place(at);
    expectNoneLeftOut({{-60000, 0, 0}, {0, 0, 0}, {10, 0, 0}, {60000, 0, 70000}, {1e9f, 0, 1e9f}}, 40);
}

}  // namespace
}  // namespace sl::test
