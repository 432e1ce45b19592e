// The route guide: shortest routes over a small road graph (no turning straight back except at a
// dead end), and in the shipped level, the next stop and its distance as the bus drives and serves.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../content/LevelSceneFixture.h"
#include "driving/RouteGuide.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace sl::test {
namespace {

// S is a dead end 100 m south of A; A B C D is a 100 m square.
//   D --- C
//   |     |
//   A --- B
//   |
//   S
class RouteGraph : public ::testing::Test {
protected:
    RouteGraph() {
        auto& g = guide.graph;
        g.nodes = {{0, 0, -100}, {0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}};
        const int roads[][2] = {{S, A}, {A, B}, {B, C}, {A, D}, {D, C}};
        for (auto [a, b] : roads) {
            g.links.push_back({a, b, 100});
            g.links.push_back({b, a, 100});
        }
    }
    int link(int from, int to) const {
        for (size_t i = 0; i < guide.graph.links.size(); ++i)
            if (guide.graph.links[i].from == from && guide.graph.links[i].to == to) return int(i);
        return -1;
    }
    static constexpr int S = 0, A = 1, B = 2, C = 3, D = 4;
    RouteGuide guide;
};

TEST_F(RouteGraph, ShortestRouteAlongTheRoads) {
    struct Case {
        const char* what;
        int busFrom, busTo;
        float busT;
        int stopFrom, stopTo;
        float stopT;
        float metres;
    } cases[] = {
        {"further along the same lane", S, A, 0.2f, S, A, 0.7f, 50},
        // Overshot the bay by a bus length: back up, not round the square.
        {"just past the stop in its lane", S, A, 0.62f, S, A, 0.5f, 12},
        {"well past the stop in its lane", S, A, 0.9f, S, A, 0.5f, 560},
        {"round the first corner", S, A, 0.5f, A, B, 0.5f, 100},
        {"to the far side of the square", S, A, 0.5f, D, C, 0.5f, 200},
        // Behind the bus in the other lane: round the square and back down, never a U-turn.
        {"the other lane behind the bus", S, A, 0.5f, A, S, 0.5f, 500},
        // At a dead end turning is the only way on.
        {"back up from a dead end", A, S, 0.5f, S, A, 0.2f, 70},
    };
    for (const Case& c : cases) {
        float metres = -1;
        guide.shortestRoute({link(c.busFrom, c.busTo), c.busT}, {link(c.stopFrom, c.stopTo), c.stopT}, metres);
        EXPECT_NEAR(metres, c.metres, 1e-3f) << c.what;
    }
}

// The edge arrow shows where the road goes next, not where the stop lies as the crow flies: a
// right turn 160 m ahead is still straight on, and only near the junction does the arrow turn.
TEST(RouteArrow, PointsTheWayTheRouteGoesNext) {
    const Vec3 north{0, 0, 1}, east{1, 0, 0};
    const struct {
        const char* what;
        std::vector<Vec3> route;
        Vec3 camera;
        Vec2 expected;
    } rows[] = {
        {"right turn far ahead: straight on", {{0, 0, -160}, {0, 0, 0}, {100, 0, 0}}, north, {0, 1}},
        {"right turn 10 m ahead", {{0, 0, -10}, {0, 0, 0}, {100, 0, 0}}, north, Vec2{20, 10} / Vec2{20, 10}.length()},
        {"left turn at the junction", {{0, 0, 0}, {-100, 0, 0}}, north, {-1, 0}},
        {"the stop just ahead, off to the right", {{0, 0, 0}, {3, 0, 12}}, north, Vec2{3, 12} / Vec2{3, 12}.length()},
        {"seen from a camera facing east, the road north is to the left", {{0, 0, 0}, {0, 0, 200}}, east, {-1, 0}},
        {"a route round the block behind starts ahead",
         {{0, 0, 0}, {0, 0, 50}, {50, 0, 50}, {50, 0, -50}},
         north,
         {0, 1}},
        {"no route: straight on", {}, north, {0, 1}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const Vec2 d = RouteGuide::wayAhead(r.route, r.camera, 30);
        EXPECT_NEAR(d.x, r.expected.x, 1e-3f);
        EXPECT_NEAR(d.y, r.expected.y, 1e-3f);
    }
}

TEST_F(RouteGraph, PlaceIsTheLaneRunningTheWayOfTheHeading) {
    const RoadPlace north = guide.locate({1.5f, 0, -40}, {0, 0, 1});
    EXPECT_EQ(north.link, link(S, A));
    EXPECT_NEAR(north.t, 0.6f, 1e-3f);
    const RoadPlace south = guide.locate({-1.5f, 0, -40}, {0, 0, -1});
    EXPECT_EQ(south.link, link(A, S));
    // At a crossing the road the bus is lined up with wins.
    EXPECT_EQ(guide.locate({2, 0, 1}, {1, 0, 0}).link, link(A, B));
}

class RouteGuideInLevel : public LevelSceneFixture {
public:
    void SetUp() override {
        load(kDayLevelScene, 1);
        frames(2);
        guide = world.findComponents<RouteGuide>().front();
    }
    RouteGuide* guide = nullptr;
};

TEST_F(RouteGuideInLevel, NamesTheStopReadsItsDistanceAndMovesOnAfterServing) {
    ASSERT_FALSE(guide->nextStop.empty());
    const std::string first = guide->nextStop;
    EXPECT_EQ(guide->label->text.rfind("Next stop: " + first + " \xC2\xB7 ", 0), 0u) << guide->label->text;
    EXPECT_TRUE(guide->label->text.ends_with(" m")) << guide->label->text;
    EXPECT_GT(guide->distance, 0);
    EXPECT_TRUE(guide->beacon->activeSelf());
    EXPECT_FALSE(guide->minimap->path.empty()) << "the route is drawn on the minimap";
    ASSERT_FALSE(guide->minimap->marks.empty());

    // Ten metres along the lane towards the first node of the route: ten metres less to go.
    GameObject* bus = world.findWithTag("Player");
    const float before = guide->distance;
    bus->setPosition(bus->position() + bus->forward() * 10);
    frame();
    EXPECT_NEAR(guide->distance, before - 10, 0.5f);

    GameObject* stop = nullptr;
    for (GameObject* s : world.roots())
        if (s->name() == first) stop = s;
    ASSERT_NE(stop, nullptr);
    ASSERT_TRUE(serve(stop));
    frame();
    EXPECT_FALSE(guide->nextStop.empty());
    EXPECT_NE(guide->nextStop, first) << "after the first stop the guide names the other one";
}

// Driven past the stop along its road, the bus is sent on round the block: the route drawn, and
// the edge arrow with it, leads on ahead, not back through the bus to the stop behind it.
TEST_F(RouteGuideInLevel, PastTheStopTheRouteLeadsOnAhead) {
    GameObject* bus = world.findWithTag("Player");
    GameObject* stop = nullptr;
    for (GameObject* s : world.roots())
        if (s->name() == guide->nextStop) stop = s;
    ASSERT_NE(stop, nullptr);
    bus->setRotation(stop->rotation());
    bus->setPosition(stop->position() - stop->forward() * 20);
    frame();
    ASSERT_GE(guide->route.size(), 2u);
    bus->setPosition(stop->position() + stop->forward() * 60);
    frame();
    ASSERT_GE(guide->route.size(), 3u) << "round the block, by the road's nodes";
    EXPECT_GT(dot(guide->route[1] - bus->position(), bus->forward()), 0) << "the way on starts ahead";
    EXPECT_GT(RouteGuide::wayAhead(guide->route, bus->forward(), 30).y, 0.5f);
}

// The readout sits where the chase view shows no road: the lane ahead, up to the next junction and
// the signal heads over it, stays in sight.
TEST_F(RouteGuideInLevel, ReadoutLeavesTheRoadAheadInSight) {
    frames(120);  // the chase camera settles behind the bus
    const Camera* cam = Camera::current(world);
    ASSERT_NE(cam, nullptr);
    ASSERT_TRUE(guide->panel->activeInHierarchy());
    const UiRect* readout = guide->panel->getComponent<UiRect>();
    const GameObject& eye = cam->gameObject();
    const Vec2 screen = Canvas::screenSize(world);
    const float tanV = std::tan(cam->fieldOfView * 0.5f * kDeg2Rad), tanH = tanV * screen.x / screen.y;
    GameObject* b = world.findWithTag("Player");
    for (float ahead : {30.0f, 50.0f, 80.0f, 120.0f})
        for (float height : {0.0f, 4.0f}) {
            const Vec3 p = b->position() + b->forward() * ahead + Vec3{0, height, 0};
            const Vec3 local = eye.rotation().inverse() * (p - eye.position());
            ASSERT_GT(local.z, 0);
            const Vec2 at{screen.x * 0.5f * (1 + local.x / local.z / tanH),
                          screen.y * 0.5f * (1 + local.y / local.z / tanV)};
            EXPECT_FALSE(readout->containsScreenPoint(at)) << "the readout covers the road " << ahead << " m ahead, "
                                                           << height << " m up, at " << at.x << ", " << at.y;
        }
}

}  // namespace
}  // namespace sl::test
