#include <gtest/gtest.h>

#include <vector>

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
        return !m.route(from.from, from.to, to.from, to.to).empty();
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
    // Fatal, so that an empty route ends the test here instead of r[1] reading past its end.
    ASSERT_GE(r.size(), 3u);
    EXPECT_NE(r[1], sw);
}

// Heading east at S for the lane from SE back west: the route comes round to SE from the other
// side rather than arriving from S and turning back there.
TEST(MapLayout, RouteArrivesReadyToDriveOn) {
    sl::MapLayout m = sl::MapLayout::load(sl::MapLayout::defaultPath());
    const int sw = m.nodeIndex("SW"), s = m.nodeIndex("S"), se = m.nodeIndex("SE");
    ASSERT_EQ(m.route(sw, s, se), (std::vector<int>{s, se}));
    auto r = m.route(sw, s, se, s);
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r.back(), se);
    EXPECT_NE(r[r.size() - 2], s);
    // Already at the goal, from a side that leads on: nothing to drive.
    EXPECT_EQ(m.route(sw, s, s, m.nodeIndex("SE")), std::vector<int>{s});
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
        // Past the float range: read as a float it would be infinite and the city endless.
        {R"({"laneWidth": 4, "roadWidth": 14, "nodes": [{"id": "A", "x": 1e39, "z": 0}]})",
         "city.json: nodes[0].x: must be a number from -10000 to 10000"},
        {R"({"laneWidth": 4, "roadWidth": 14, "nodes": [{"id": "A", "x": 0, "z": -20000.5}]})", "nodes[0].z: must be"},
        {R"({"laneWidth": 1e30, "roadWidth": 14, "nodes": []})", "laneWidth: must be a number from 0 to 100"},
        // Wrong types name the field instead of leaking a library message.
        {R"({"laneWidth": 4, "roadWidth": 14, "nodes": [{"id": "A", "x": 0, "z": 0, "signal": "3"}]})",
         "nodes[0].signal: must be a whole number"},
        {R"({"laneWidth": 4, "roadWidth": 14, "nodes": [{"id": "A", "x": 0, "z": 0, "deadEnd": 1}]})",
         "nodes[0].deadEnd: must be true or false"},
        {R"({"laneWidth": 4, "roadWidth": 14, "sidewalk": "wide", "nodes": []})", "sidewalk: must be a number"},
        {R"({"laneWidth": 4, "roadWidth": 14, "buildingSeed": 1.5, "nodes": []})", "buildingSeed: must be a whole"},
        {R"({"laneWidth": 4, "roadWidth": 14, "buildingSeed": 99999999999, "nodes": []})", "buildingSeed: is out of"},
        {R"({"name": 7, "laneWidth": 4, "roadWidth": 14, "nodes": []})", "city.json: name: must be a text"},
        {R"({"laneWidth": 4, "roadWidth": 14, "signalTimes": 8, "nodes": []})", "signalTimes: must be an object"},
        // A green of no length would flicker the lights every frame.
        {R"({"laneWidth": 4, "roadWidth": 14, "signalTimes": {"green": 0}, "nodes": []})",
         "signalTimes.green: must be a number from 1 to 120"},
        {R"({"laneWidth": 4, "roadWidth": 14, "nodes": [7]})", "city.json: nodes[0]: must be an object"},
        {R"({"laneWidth": 4, "roadWidth": 14, "nodes": {"id": "A"}})", "city.json: nodes: must be a list"},
        {R"({"laneWidth": 4, "roadWidth": 14, "nodes": [{"id": "A", "x": 0, "z": 0}, {"id": "B", "x": 0.5, "z": 0}],
             "roads": [["A", "B"]]})",
         "roads[0]: joins two nodes less than 1 m apart"},
        {R"({"laneWidth": 4, "roadWidth": 14, "nodes": [{"id": "A", "x": 0, "z": 0}, {"id": "B", "x": 9, "z": 0}],
             "roads": [["A", "B"]], "stops": [{"name": "s", "from": "A", "to": "B", "t": 0.5}, 3]})",
         "stops[1]: must be an object"},
        {R"({"laneWidth": 4, "roadWidth": 14, "nodes": [{"id": "A", "x": 0, "z": 0}, {"id": "B", "x": 9, "z": 0}],
             "roads": [["A", "B"]], "stops": [{"name": "s", "from": "A", "to": "B", "t": 0.5},
             {"name": "t", "from": "A", "to": "B", "t": 0.5}], "busStart": {"from": "A", "to": "B", "t": 0},
             "obstacles": [{"x": 0, "z": 0, "w": -1, "d": 1, "h": 1}]})",
         "obstacles[0].w: must be a number from 0"},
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

// Long lists are refused before anything is built from them.
TEST(MapLayout, ListsAreBounded) {
    std::string nodes;
    // Ids run from n0 to n500, which makes 501 entries, one over the limit; the comma goes before
    // every entry but the first.
    for (int i = 0; i < 501; ++i)
        nodes += std::string(i ? "," : "") + R"({"id": "n)" + std::to_string(i) + R"(", "x": 0, "z": 0})";
    try {
        sl::MapLayout::parse(R"({"laneWidth": 4, "roadWidth": 14, "nodes": [)" + nodes + "]}", "big.json");
        ADD_FAILURE() << "accepted 501 nodes";
    } catch (const sl::MapError& e) {
        EXPECT_NE(std::string(e.what()).find("big.json: nodes: lists more than 500 entries"), std::string::npos)
            << e.what();
    }
}

TEST(MapLayout, ADirectoryIsNotAMap) {
    try {
        // The path exists, but on some platforms a directory opens like a file and fails only when
        // read, so a successful open proves nothing.
        sl::MapLayout::load(testing::TempDir());
        ADD_FAILURE() << "read a directory";
    } catch (const sl::MapError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot be read"), std::string::npos) << e.what();
    }
}

}  // namespace
