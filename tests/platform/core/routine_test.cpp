// Timed routines: when they resume, restarting, stopping from inside, and stopping with the object.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Recorder.h"

namespace sl::test {
namespace {

// Starts coroutines on components and checks in which frame they resume and what ends them.
// startRoutine() runs a body up to its first co_await; the world's frames resume it when the wait
// is due, and routineCount() drops once it ends or is stopped. A routine that stops itself still
// runs on to its next co_await. Whatever a coroutine takes by reference must outlive it.
class Routines : public CoreFixture {
protected:
    Recorder* r = rec(world.createObject("R"), "r");
};

Routine frameStamps(World& w, std::vector<int64_t>& out) {
    out.push_back(w.time().frameCount);
    co_await nextFrame();
    out.push_back(w.time().frameCount);
    // Zero seconds still costs a frame: reached in frame 1, this resumes in frame 2.
    co_await wait(0);
    out.push_back(w.time().frameCount);
    co_await wait(0.05);
    out.push_back(w.time().frameCount);
    co_await waitReal(0.05);
    out.push_back(w.time().frameCount);
}

TEST_F(Routines, RunAtOnceToTheFirstWaitAndEveryWaitLastsAFrame) {
    std::vector<int64_t> stamps;
    r->startRoutine(frameStamps(world, stamps));
    EXPECT_EQ(stamps, (std::vector<int64_t>{0}));
    EXPECT_EQ(world.routineCount(), 1u);
    frame(20);
    // 2/60 + 0.05 is due in frame 5; 5/60 + 0.05 real seconds in frame 8.
    EXPECT_EQ(stamps, (std::vector<int64_t>{0, 1, 2, 5, 8}));
    EXPECT_EQ(world.routineCount(), 0u);
}

Routine cycle(Component& self, int& runs) {
    ++runs;
    co_await wait(0.1);
    // The next copy starts while this one is still finishing, so the old one must be gone by the
    // end of the frame for the count to stay at one.
    self.startRoutine(cycle(self, runs));
}

TEST_F(Routines, RestartingItselfRunsAFreshCopyEachTime) {
    int runs = 0;
    r->startRoutine(cycle(*r, runs));
    for (int i = 0; i < 60; ++i) {
        frame();
        ASSERT_EQ(world.routineCount(), 1u) << "frame " << i + 1;
    }
    // Sixty frames are 1 s and a wait of 0.1 s takes 6 of them: ten restarts plus the first run
    // make 11.
    EXPECT_EQ(runs, 11);
}

// what is copied into the coroutine. A reference would be left pointing at the caller's temporary
// string once the wait suspends.
Routine note(std::vector<std::string>& out, std::string what, WaitAwaiter w) {
    co_await w;
    out.push_back(what);
}

Routine tail(std::vector<std::string>& out) {
    out.push_back("tail begins");
    co_await nextFrame();
    out.push_back("tail resumes");
}

Routine stopper(Component& self, std::vector<std::string>& out) {
    co_await nextFrame();
    out.push_back("stop");
    self.stopAllRoutines();
    self.startRoutine(tail(out));  // stopping does not bar routines started afterwards
    co_await nextFrame();
    out.push_back("stopper resumes");
}

TEST_F(Routines, StopAllFromInsideEndsEveryRoutineOfThatComponent) {
    std::vector<std::string> out;
    // Same object, other component: stopping goes by component, so this wait still runs out, after
    // 12 frames.
    Recorder* neighbour = rec(&r->gameObject(), "neighbour");
    r->startRoutine(note(out, "waiter resumes", wait(0.2)));
    r->startRoutine(stopper(*r, out));
    neighbour->startRoutine(note(out, "neighbour resumes", wait(0.2)));
    frame(30);
    EXPECT_EQ(out, (std::vector<std::string>{"stop", "tail begins", "tail resumes", "neighbour resumes"}));
    EXPECT_EQ(world.routineCount(), 0u);
}

Routine counter(int& n) {
    // Has no end of its own. n rises once at the start and once per resume.
    for (;;) {
        ++n;
        co_await nextFrame();
    }
}

TEST(RoutinesAndActivation, StopWhenTheObjectGoesInactiveButNotWhenOnlyDisabled) {
    const struct {
        const char* what;
        std::function<void(World&, GameObject* parent, GameObject* o, Component* c)> act;
        bool keepsRunning;
    } rows[] = {
        {"object deactivated", [](World&, GameObject*, GameObject* o, Component*) { o->setActive(false); }, false},
        {"parent deactivated", [](World&, GameObject* p, GameObject*, Component*) { p->setActive(false); }, false},
        {"moved under an inactive parent",
         [](World& w, GameObject*, GameObject* o, Component*) {
             GameObject* shelf = w.createObject("Shelf");
             shelf->setActive(false);
             // The object's own flag stays active; the inactive new parent is enough to end the
             // routine.
             o->setParent(shelf);
         },
         false},
        {"object destroyed", [](World& w, GameObject*, GameObject* o, Component*) { w.destroy(o); }, false},
        {"component disabled", [](World&, GameObject*, GameObject*, Component* c) { c->setEnabled(false); }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CallLog log;
        World w;
        GameObject* parent = w.createObject("Parent");
        GameObject* o = w.createObject("O", parent);
        Recorder* c = addRecorder(o, log, "c");
        // One row destroys o, so after the frames that follow only this handle can tell whether it
        // is still there.
        ObjRef alive(o);
        int n = 0;
        c->startRoutine(counter(n));
        runFrames(w, 3);
        ASSERT_EQ(n, 4);
        row.act(w, parent, o, c);
        runFrames(w, 3);
        // Coming back does not bring a stopped routine back.
        if (alive) alive->setActive(true);
        parent->setActive(true);
        runFrames(w, 3);
        // The start and three frames give 4. A surviving routine gains 3 in each of the two later
        // rounds, making 10.
        EXPECT_EQ(n, row.keepsRunning ? 10 : 4);
        EXPECT_EQ(w.routineCount(), row.keepsRunning ? 1u : 0u);
    }
}

TEST_F(Routines, NotStartedOnAnInactiveObject) {
    r->gameObject().setName("Sleeper");
    r->gameObject().setActive(false);
    int n = 0;
    // Not even the part before the first wait runs: calling counter(n) only creates the coroutine,
    // and startRoutine() turns it down.
    r->startRoutine(counter(n));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(world.routineCount(), 0u);
    EXPECT_EQ(world.log().count("warning: routine not started: object Sleeper is inactive"), 1u);
}

Routine selfDestroying(Component& self, std::vector<std::string>& out) {
    co_await nextFrame();
    // The object lives until the frame ends, so the next line still runs.
    self.world().destroy(&self.gameObject());
    out.push_back("destroyed own object");
    co_await nextFrame();
    out.push_back("resumed after destruction");
}

TEST_F(Routines, DestroyingItsOwnObjectEndsIt) {
    std::vector<std::string> out;
    ObjRef o(&r->gameObject());
    r->startRoutine(selfDestroying(*r, out));
    frame(5);
    EXPECT_EQ(out, (std::vector<std::string>{"destroyed own object"}));
    EXPECT_FALSE(o);
    EXPECT_EQ(world.routineCount(), 0u);
}

}  // namespace
}  // namespace sl::test
