/*
 * Checks what the bus's look-ahead logs in a frame, and how its two latches change, as a stop
 * marker or a wall stands at different distances. detctSignal goes with the far ray and
 * detctSignal1 with the near one. Tests move objects with place(), choose a lamp with light(),
 * call settle() so that physics sees the move, and then read the lines of a single frame through
 * frame(). Latches carry over between frames, so the table test sets them by hand while the others
 * let them build up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "level/Constants.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "traffic/checkSignalForPlayer.h"

namespace {

using sl::Vec3;

// The bus looks up the z axis from z = 0: far ray 20 m, near ray 5 m. In front of it stand a
// signal head whose fourth child is its stop marker, and an untagged wall.
struct PlayerLookAhead : ::testing::Test {
    sl::World world;
    sl::GameObject* head = nullptr;
    sl::GameObject* marker = nullptr;
    sl::GameObject* wall = nullptr;
    sl::checkSignalForPlayer* look = nullptr;

    void SetUp() override {
        world.addService(std::make_unique<sl::PhysicsWorld>(world));
        head = world.createObject("Head");
        // The lamps must be created in this order and before the marker: light() addresses them as
        // children 0 to 2, and the marker has to be child 3.
        for (const char* lamp : {"Red", "Yellow", "Green"}) world.createObject(lamp, head)->setActive(false);
        marker = world.createObject("StopMarker", head);
        marker->setTag("sigstop");
        // The box is 0.5 deep, so its near face is 0.25 m closer than its centre. Placed at 10 it
        // is within the far ray only; placed at 3 it is within both.
        marker->addComponent<sl::BoxCollider>()->size = {6, 2, 0.5f};
        wall = world.createObject("Wall");
        wall->addComponent<sl::BoxCollider>()->size = {6, 2, 0.5f};
        place(marker, 500);
        place(wall, 600);
        sl::GameObject* bus = world.createObject("Bus");
        bus->setTag("Player");
        look = bus->addComponent<sl::checkSignalForPlayer>();
        look->distance = 20;
        look->distance1 = 5;
        // Switched off for the warm-up frames, so the look-ahead neither logs nor moves a latch
        // before the test begins.
        look->setEnabled(false);
        for (int i = 0; i < 3; ++i) world.runFrame(1.0 / 60);
        look->setEnabled(true);
    }
    void place(sl::GameObject* o, float z) { o->setPosition({0, 0, z}); }
    void light(char lamp) {
        // Any letter outside "RYG", such as '-', switches all three lamps off.
        for (size_t i = 0; i < 3; ++i) head->child(i)->setActive("RYG"[i] == lamp);
    }
    // Moved objects reach the physics world at the next fixed step, so step without the look-out.
    void settle() {
        look->setEnabled(false);
        // One frame of 1/60 s can be shorter than a fixed step of 0.02 s; two together last 0.033
        // s and so contain at least one.
        for (int i = 0; i < 2; ++i) world.runFrame(1.0 / 60);
        look->setEnabled(true);
        world.log().clearMemory();
    }
    std::vector<std::string> frame() {
        // Clearing first makes the result the lines of this frame alone.
        world.log().clearMemory();
        world.runFrame(1.0 / 60);
        return world.log().lines();
    }
};

using Lines = std::vector<std::string>;

TEST_F(PlayerLookAhead, OneFrameByWhatEachRayMeetsAndTheLatches) {
    struct Case {
        const char* name;
        float markerAt, wallAt;  // 500 and beyond: out of reach
        char lamp;
        bool far, near;  // latches before the frame
        Lines lines;
        bool farAfter, nearAfter;
    };
    // When both rays report, the far ray's lines come first. A near-line row with the far latch
    // already up isolates the near ray, although the marker is in reach of both. A free near ray
    // logs "chalta reh" only in rows that end with both latches down; with the far latch up it
    // stays silent. A wall in front of a ray logs nothing and leaves the latches as they were.
    const Case cases[] = {
        {"open road", 500, 600, 'R', false, false, {"chalta reh", "chalta reh"}, false, false},
        {"open road frees both latches", 500, 600, 'R', true, true, {"chalta reh", "chalta reh"}, false, false},
        {"far marker on red", 10, 600, 'R', false, false, {"stop now", "ruk jao"}, true, false},
        {"far marker on yellow", 10, 600, 'Y', false, false, {"stop now", "ready to go"}, true, false},
        {"far marker on green", 10, 600, 'G', false, false, {"stop now", "gooooooooo"}, true, false},
        {"far marker unlit", 10, 600, '-', false, false, {"stop now", "gooooooooo"}, true, false},
        {"far marker already reported", 10, 600, 'R', true, false, {}, true, false},
        {"far report ignores the near latch", 10, 600, 'R', false, true, {"stop now", "ruk jao"}, true, true},
        {"near line on red", 3, 600, 'R', true, false, {"gameover"}, true, true},
        {"near line on green", 3, 600, 'G', true, false, {"gameover not"}, true, true},
        {"near line on yellow", 3, 600, 'Y', true, false, {"gameover not"}, true, true},
        {"both at once", 3, 600, 'R', false, false, {"stop now", "ruk jao", "gameover"}, true, true},
        {"both already reported", 3, 600, 'R', true, true, {}, true, true},
        {"far wall, near free", 500, 10, 'R', false, false, {"chalta reh"}, false, false},
        {"far wall keeps the latches", 500, 10, 'R', true, true, {}, true, true},
        {"near wall", 500, 3, 'R', false, true, {}, false, true},
        {"wall hides the marker", 10, 4, 'R', false, false, {}, false, false},
    };
    for (const Case& c : cases) {
        place(marker, c.markerAt);
        place(wall, c.wallAt);
        light(c.lamp);
        settle();
        // Set after settle() and right before the measured frame, because all rows share one
        // fixture and the previous row leaves its own latches behind.
        look->detctSignal = c.far;
        look->detctSignal1 = c.near;
        EXPECT_EQ(frame(), c.lines) << c.name;
        EXPECT_EQ(look->detctSignal, c.farAfter) << c.name;
        EXPECT_EQ(look->detctSignal1, c.nearAfter) << c.name;
    }
}

TEST_F(PlayerLookAhead, ReportsOncePerApproachWhileTheMarkerStaysInSight) {
    place(marker, 10);
    light('R');
    settle();
    Lines all;
    // The first frame logs both lines and raises the far latch; the other 29 must add nothing.
    for (int f = 0; f < 30; ++f)
        for (auto& l : frame()) all.push_back(l);
    EXPECT_EQ(all, (Lines{"stop now", "ruk jao"}));

    place(marker, 500);  // the road ahead comes free: the next sighting is reported again
    settle();
    EXPECT_EQ(frame(), (Lines{"chalta reh", "chalta reh"}));
    place(marker, 10);
    settle();
    EXPECT_EQ(frame(), (Lines{"stop now", "ruk jao"}));
}

TEST_F(PlayerLookAhead, RunningTheRedIsLoggedAndTheLevelGoesOn) {
    // The flag is static, so a value left by an earlier test would spoil the check at the end.
    sl::Constants::LevelOver = false;
    light('R');
    place(marker, 0);
    settle();
    // The bus drives through the line at 0.5 m a frame; the marker is static, so moving the bus
    // needs no physics step.
    sl::GameObject* bus = &look->gameObject();
    Lines all;
    // The marker's near face is at z = -0.25, so the far ray first meets it at z = -20 and the
    // near ray at z = -5. "chalta reh" lines from the open stretches also land in the list, which
    // is why the checks count single messages instead of comparing the whole.
    for (float z = -30; z < 10; z += 0.5f) {
        bus->setPosition({0, 0, z});
        for (auto& l : frame()) all.push_back(l);
    }
    auto count = [&](const std::string& s) { return std::count(all.begin(), all.end(), s); };
    EXPECT_EQ(count("stop now"), 1);
    EXPECT_EQ(count("ruk jao"), 1);
    EXPECT_EQ(count("gameover"), 1);
    EXPECT_EQ(count("gameover not"), 0);
    EXPECT_FALSE(sl::Constants::LevelOver);
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_TRUE(look->isActiveAndEnabled());
}

}  // namespace
