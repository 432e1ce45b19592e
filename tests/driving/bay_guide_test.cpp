// Parking help at a stop's bay: the words for where the bus stands against the four corner
// markers, and in the shipped level, the readout, the top view and the markers on the road as the
// bus is put in and about the first stop's bay. None of it changes how a stop is served.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../content/LevelSceneFixture.h"
#include "content/CityBuilder.h"
#include "content/LevelScene.h"
#include "content/MapLayout.h"
#include "driving/BayCorner.h"
#include "driving/BayGuide.h"
#include "driving/RouteGuide.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/visual/MeshRenderer.h"

namespace sl::test {
namespace {

// The shipped bay: markers 0.8 m square at 0.9 m either side of the centre line and 4.8 m either
// way along; a bus 2.5 m wide and 11.6 m long. Every marker is under it while its centre is within
// 1.4 m along and 0.75 m across of the bay's centre.
BayGuide::Bay shippedBay() {
    BayGuide::Bay b;
    b.markers[0] = {-0.9f, 0, 4.8f};
    b.markers[1] = {0.9f, 0, 4.8f};
    b.markers[2] = {0.9f, 0, -4.8f};
    b.markers[3] = {-0.9f, 0, -4.8f};
    return b;
}

TEST(BayAdvice, SaysWhatTheBusStillHasToDo) {
    struct Case {
        const char* what;
        float along, across, yaw;
        bool covered[4];
        const char* advice;
    } cases[] = {
        {"far back in the lane: only the distance",
         -14.2f,
         -3.0f,
         0,
         {false, false, false, false},
         "pull forward 14 m"},
        {"alongside, still in the lane",
         -2.0f,
         -3.0f,
         0,
         {false, false, false, true},
         "pull forward 2 m, closer to the kerb"},
        {"level with the bay, a little out from the kerb",
         0.2f,
         -1.0f,
         0,
         {true, false, false, true},
         "closer to the kerb"},
        {"run on past the bay", 3.4f, 0, 0, {false, false, true, true}, "back up 3 m"},
        {"up against the kerb", 0, 0.9f, 0, {false, true, true, false}, "away from the kerb"},
        {"centred, nose turned to the kerb", 0.1f, 0.1f, 7, {false, true, false, true}, "straighten"},
        {"a hair short, inside the window's slack", -1.2f, 0, 0, {false, false, true, true}, "pull forward 1 m"},
        {"short of the middle and straight with a corner still out",
         -0.4f,
         0,
         0,
         {true, false, true, true},
         "pull forward 1 m"},
        {"past the middle with a corner out", 0.4f, 0.1f, 0, {true, true, false, true}, "back up 1 m"},
        {"in the window but turned a little", 0.1f, 0, 2.5f, {true, false, false, true}, "straighten"},
        {"every corner in", 0.3f, 0.2f, 1, {true, true, true, true}, "hold still"},
        // The markers decide: four in is "hold still" even where the words would ask for more.
        {"every corner in, at the window's edge", -1.3f, 0.7f, 3, {true, true, true, true}, "hold still"},
    };
    const BayGuide::Bay bay = shippedBay();
    for (const Case& c : cases) {
        BayGuide::Pose pose;
        pose.along = c.along;
        pose.across = c.across;
        pose.yawDeg = c.yaw;
        EXPECT_EQ(BayGuide::adviceFor(pose, bay, c.covered), c.advice) << c.what;
    }
}

// A bus standing or creeping in the bay while a little angled rocks over the markers' edges, so
// which corners touch flickers from frame to frame; the words must not swing with them.
TEST(BayAdvice, AStandingOrCreepingBusGetsOneSteadyInstruction) {
    struct Case {
        const char* what;
        float fromAlong, toAlong, across, yaw;
        int mostChanges;
    } cases[] = {
        {"standing a little short of the middle, nearly straight", -0.2f, -0.2f, 0, 1, 0},
        {"standing a little past the middle, nearly straight", 0.15f, 0.15f, 0.1f, 0.5f, 0},
        {"standing angled", 0.1f, 0.1f, 0, 3, 0},
        {"creeping forward through the middle", -0.8f, 0.8f, 0, 1, 1},
        {"creeping back through the middle", 0.7f, -0.7f, 0.1f, 0, 1},
    };
    // Front at the kerb out, then back at the kerb out, and so on.
    const bool flicker[2][4] = {{true, false, true, true}, {true, true, false, true}};
    const BayGuide::Bay bay = shippedBay();
    for (const Case& c : cases) {
        std::string shown;
        int changes = 0;
        std::vector<std::string> seen;
        for (int step = 0; step <= 60; ++step) {
            BayGuide::Pose pose;
            pose.along = c.fromAlong + (c.toAlong - c.fromAlong) * float(step) / 60;
            pose.across = c.across;
            pose.yawDeg = c.yaw;
            const std::string words = BayGuide::adviceFor(pose, bay, flicker[step % 2], shown);
            if (step > 0 && words != shown) ++changes;
            shown = words;
            seen.push_back(words);
        }
        EXPECT_LE(changes, c.mostChanges) << c.what << ": " << ::testing::PrintToString(seen);
    }
}

class BayGuideInLevel : public LevelSceneFixture {
public:
    void SetUp() override {
        load(kDayLevelScene, 1);
        frames(2);
        route = world.findComponents<RouteGuide>().front();
        guide = route->bay.get();
        ASSERT_NE(guide, nullptr);
        for (GameObject* s : world.roots())
            if (s->name() == route->nextStop) stop = s;
        ASSERT_NE(stop, nullptr);
    }
    // The bus `along` metres from the bay's centre on its axis and `across` towards the kerb,
    // turned `yaw` degrees towards the kerb, at rest; then a few frames for the contacts and the
    // readout.
    void putBus(float along, float across, float yaw = 0) {
        GameObject* b = bus();
        b->setPosition(stop->position() + stop->forward() * along + stop->right() * across + Vec3{0, 0.1f, 0});
        b->setRotation(stop->rotation() * Quat::euler(0, yaw, 0));
        if (auto* rb = b->getComponent<Rigidbody>()) {
            rb->setVelocity({});
            rb->setAngularVelocity({});
        }
        frames(3);
    }
    std::string readout() const { return route->label->text; }
    std::string wordsFor(const std::string& words) const { return "Next stop: " + stop->name() + " \xC2\xB7 " + words; }
    BayCorner* marker(int i) const {
        std::vector<BayCorner*> all;
        stop->getComponentsInChildren(all);
        for (BayCorner* c : all)
            if (c->gameObject().compareTag("park" + std::to_string(i + 1))) return c;
        return nullptr;
    }
    bool lampLit(int i) const {
        const Color c = guide->corners[size_t(i)]->getComponent<Image>()->color;
        return c.g > 0.8f && c.r < 0.5f;
    }
    RouteGuide* route = nullptr;
    BayGuide* guide = nullptr;
    GameObject* stop = nullptr;
};

TEST_F(BayGuideInLevel, TheReadoutCountsSingleMetresCloseToTheBayAndTensFarOff) {
    putBus(-37.3f, 0);
    EXPECT_EQ(readout(), wordsFor("37 m"));
    EXPECT_FALSE(guide->diagram->activeSelf()) << "the top view waits until the bus is at the bay";
    EXPECT_TRUE(route->beacon->activeSelf());
    // Further off, in fives.
    putBus(-63.2f, 0);
    EXPECT_EQ(readout(), wordsFor("65 m"));
}

TEST_F(BayGuideInLevel, AtTheBayTheReadoutSaysWhatToDoAndTheViewShowsEachCorner) {
    // In the gate, short of the bay and out in the lane.
    putBus(-12, -3);
    EXPECT_EQ(readout(), wordsFor("pull forward 12 m"));
    ASSERT_TRUE(guide->diagram->activeInHierarchy());
    EXPECT_FALSE(route->beacon->activeSelf()) << "at the bay the beacon would rise through the bus";
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(lampLit(i)) << "corner " << i;

    // Level with the bay but a metre out from the kerb: the lane-side markers are under the bus,
    // the kerb-side ones are not, on the road and in the view alike.
    putBus(0, -1.0f);
    EXPECT_EQ(readout(), wordsFor("closer to the kerb"));
    for (int i : {0, 3}) {
        EXPECT_TRUE(marker(i)->covered) << "marker " << i;
        EXPECT_TRUE(lampLit(i)) << "corner " << i;
    }
    for (int i : {1, 2}) {
        EXPECT_FALSE(marker(i)->covered) << "marker " << i;
        EXPECT_FALSE(lampLit(i)) << "corner " << i;
    }
    std::vector<MeshRenderer*> paint;
    marker(1)->gameObject().getComponentsInChildren(paint);
    ASSERT_FALSE(paint.empty());
    for (MeshRenderer* m : paint) EXPECT_NEAR(m->color.r, BayCorner::outColour().r, 1e-6f);
    paint.clear();
    marker(0)->gameObject().getComponentsInChildren(paint);
    for (MeshRenderer* m : paint) EXPECT_NEAR(m->color.g, BayCorner::inColour().g, 1e-6f);
    EXPECT_EQ(busWorking()->taskTotal, 0) << "two corners in serve nothing";

    // Turned the wrong way round on the run-in.
    putBus(-12, -3, 180);
    EXPECT_EQ(readout(), wordsFor("wrong way"));

    // Away from the bay the view goes and the markers go out again.
    putBus(-60, -3);
    EXPECT_FALSE(guide->diagram->activeSelf());
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(marker(i)->covered) << "marker " << i;
}

// Where a driver stops: alongside the kerb, from the body just over its edge (the tyres against
// it) to a good half metre off. That is the bay; the corners must not ask for a gap a driver would
// never leave.
TEST_F(BayGuideInLevel, ABusPulledInAlongTheKerbCoversEveryCorner) {
    const float kerb = stopKerbDistance(MapLayout::load(MapLayout::defaultPath()));
    const auto* body = bus()->getComponent<BoxCollider>();
    ASSERT_NE(body, nullptr);
    for (float gap : {-0.1f, 0.05f, 0.3f, 0.6f}) {
        SCOPED_TRACE("gap to the kerb " + std::to_string(gap));
        putBus(0, kerb - body->size.x * 0.5f - gap);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(marker(i)->covered) << "marker " << i;
        EXPECT_EQ(readout(), wordsFor("hold still"));
        putBus(-60, -3);
    }
}

// The guide names the nearer drawn stop; a driver who pulls in at the other one first is helped
// there, and that one is next. Passing a bay in the lane the other way is not being at it.
TEST_F(BayGuideInLevel, HelpsAtWhicheverDrawnBayTheBusPullsInto) {
    GameObject* other = nullptr;
    for (const MapStop& s : levelMap().stops)
        for (GameObject* r : world.roots())
            if (r->name() == s.name && r != stop && r->activeInHierarchy()) other = r;
    ASSERT_NE(other, nullptr);
    GameObject* first = stop;
    stop = other;
    putBus(-8, -3);
    EXPECT_EQ(route->nextStop, other->name());
    EXPECT_EQ(readout(), wordsFor("pull forward 8 m, closer to the kerb"));
    EXPECT_TRUE(guide->diagram->activeSelf());

    // Back at the first stop's bay, in the far lane and heading the other way: no help there.
    stop = first;
    putBus(0, -7, 180);
    EXPECT_EQ(route->nextStop, other->name());
    EXPECT_FALSE(guide->diagram->activeSelf());
}

// The help watches; the stop logic still serves the bay by its own count of the four markers.
TEST_F(BayGuideInLevel, TheBayIsServedAsBeforeAndTheHelpMovesOn) {
    const std::string first = stop->name();
    ASSERT_TRUE(serve(stop));
    frame();
    EXPECT_NE(route->nextStop, first);
    EXPECT_FALSE(guide->diagram->activeSelf()) << "the view belongs to the bay being approached";
}

}  // namespace
}  // namespace sl::test
