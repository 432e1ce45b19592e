#include <gtest/gtest.h>

#include "content/MapLayout.h"

namespace {

TEST(MapLayout, ShippedCityHoldsWhatTheLevelsNeed) {
    sl::MapLayout m = sl::MapLayout::load(sl::MapLayout::defaultPath());
    EXPECT_GE(m.totalRoadLength(), 1500.0f);
    int lights = 0;
    for (auto& n : m.nodes) lights += n.signal != 0;
    EXPECT_GE(lights, 4);
    EXPECT_GE(m.stops.size(), 5u);
    // Every stop can be reached from the bus's start, and every stop from every other, driving
    // forward only.
    auto reach = [&](const sl::LanePlace& from, const sl::LanePlace& to) {
        return !m.route(from.from, from.to, to.from).empty();
    };
    for (auto& s : m.stops) {
        EXPECT_TRUE(reach(m.busStart, s.place)) << s.name;
        for (auto& t : m.stops) EXPECT_TRUE(reach(s.place, t.place)) << s.name << " -> " << t.name;
    }
}

TEST(MapLayout, RouteNeverTurnsStraightBack) {
    sl::MapLayout m = sl::MapLayout::load(sl::MapLayout::defaultPath());
    int sw = m.nodeIndex("SW"), s = m.nodeIndex("S");
    auto r = m.route(sw, s, sw);  // heading east at S, back to SW
    ASSERT_GE(r.size(), 3u);
    EXPECT_NE(r[1], sw);
}

TEST(MapLayout, BrokenFilesNameTheField) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {"[1]", "city.json: (file): is not a JSON object"},
        {R"({"roadWidth": 14, "nodes": []})", "laneWidth: missing"},
        {R"({"laneWidth": 4, "roadWidth": 14, "nodes": [{"id": "A", "x": 0}]})", "nodes[0].z: missing"},
        {R"({"laneWidth": 4, "roadWidth": 14, "nodes": [{"id": "A", "x": 0, "z": 0}], "roads": [["A", "B"]]})",
         "roads[0]: names no node 'B'"},
        {R"({"laneWidth": 4, "roadWidth": 14, "nodes": [{"id": "A", "x": 0, "z": 0, "signal": 3},
             {"id": "B", "x": 9, "z": 0}], "roads": [["A", "B"]]})",
         "nodes[0].signal: 3-way lights at a node with 1 roads"},
    };
    for (auto& c : cases) {
        try {
            sl::MapLayout::parse(c.json, "city.json");
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const sl::MapError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
