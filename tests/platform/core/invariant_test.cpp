// A broken invariant stops a development build at once, naming what broke, instead of running on
// into corrupt state; the release build leaves the checks out.

#include <gtest/gtest.h>

#include "platform/core/Assert.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/prefs/SqlitePreferences.h"

namespace sl {
namespace {

#ifdef STOPLINE_INVARIANTS

// Runs a frame from its own per-frame callback, the nesting that the death test below expects the
// world to refuse.
struct FrameInFrame : Component {
    void onFrame() override { world().runFrame(1.0 / 60); }
};

TEST(InvariantDeathTest, WorldMisuseStopsTheProcessNamingIt) {
    // The threadsafe style runs the test binary afresh for each death statement rather than only
    // forking, so a lock held by another thread of the parent cannot hang the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            World w;
            w.endBuild();
        },
        "invariant broken: a build batch ended that never began");
    EXPECT_DEATH(
        {
            World w;
            w.createObject("nested")->addComponent<FrameInFrame>();
            w.runFrame(1.0 / 60);
            w.runFrame(1.0 / 60);
        },
        "invariant broken: a frame run from inside a frame");
    // The batch is left open on purpose, so it is the frame that has to stop the process, not the
    // end of the batch.
    EXPECT_DEATH(
        {
            World w;
            w.beginBuild();
            w.runFrame(1.0 / 60);
        },
        "invariant broken: a frame run while objects are being built");
}

// The first endTogether pairs with beginTogether and has to pass; the second finds no group open
// and is the one that must stop the process.
TEST(InvariantDeathTest, AGroupOfChangesEndedTwiceStopsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            World w;
            SqlitePreferences prefs(::testing::TempDir() + "invariant_prefs.sqlite", w.log());
            prefs.beginTogether();
            prefs.endTogether();
            prefs.endTogether();
        },
        "invariant broken: a group of changes ended that never began");
}

#else

// Built only when STOPLINE_INVARIANTS is not defined. Reaching SUCCEED is the whole check.
TEST(Invariant, ReleaseBuildLeavesTheChecksOut) {
    World w;
    w.endBuild();  // unbalanced, and survived
    SUCCEED();
}

#endif

}  // namespace
}  // namespace sl
