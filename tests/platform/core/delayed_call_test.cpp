// Delayed calls: pending by name, cancelled by name, repeating, and calling registered operations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Recorder.h"
#include "platform/core/Reflection.h"

namespace sl::test {
namespace {

// Exercises calls that a component schedules for later, either with a function given on the spot
// or by the name of a registered operation. DelayProbe registers two operations, while the
// fixture's Recorder supplies the functions and the case of a class without any. Frames last a
// fixed sixtieth of a second, so each delay turns into an exact frame number. The callbacks ask
// from inside whether they are still pending, which tells one-shot calls from repeating ones.
class DelayProbe : public Component {
public:
    int fired = 0;
    int firedWith = 0;
    // Starts true so that a false afterwards proves the operation really ran and saw itself as no
    // longer pending.
    bool pendingInside = true;
    void Fire() {
        ++fired;
        pendingInside = isInvoking("Fire");
    }
    void FireWith(int n) { firedWith += n; }
};

// The strings are the names that invoke looks up. FireWith is registered too, so its refusal comes
// from its argument and not from a missing name.
SL_REGISTER_CLASS(DelayProbe) {
    c.op("Fire", &DelayProbe::Fire);
    c.op("FireWith", &DelayProbe::FireWith);
}

class WorldDelayedCalls : public CoreFixture {
protected:
    // Runs after the base fixture has built the world, so each test begins with a recorder of its
    // own.
    Recorder* r = rec(world.createObject("R"), "r");
};

TEST_F(WorldDelayedCalls, PendingByNameUntilTheCallRuns) {
    int calls = 0;
    int64_t calledInFrame = 0;
    bool namedInside = true, anyInside = true;
    r->invoke("Ping", 0.1, [&] {
        ++calls;
        calledInFrame = world.time().frameCount;
        namedInside = r->isInvoking("Ping");
        anyInside = r->isInvoking();
    });
    EXPECT_TRUE(r->isInvoking("Ping"));
    EXPECT_TRUE(r->isInvoking());
    EXPECT_FALSE(r->isInvoking("Pong"));

    // Five frames make about 0.083 s, short of the 0.1 s delay; the sixth reaches it.
    frame(5);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(r->isInvoking("Ping"));
    frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(calledInFrame, 6);
    EXPECT_FALSE(namedInside);
    EXPECT_FALSE(anyInside);
    EXPECT_FALSE(r->isInvoking("Ping"));
    // A further second shows that a one-shot call does not come back.
    frame(60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(world.delayedCallCount(), 0u);
}

TEST_F(WorldDelayedCalls, CancelByNameLeavesTheOthers) {
    std::vector<std::string> ran;
    for (const char* n : {"A", "B", "A"}) r->invoke(n, 0.1, [&ran, n] { ran.push_back(n); });
    Recorder* other = rec(world.createObject("Other"), "other");
    other->invoke("A", 0.1, [&ran] { ran.push_back("other A"); });

    // Cancels both calls named A on this component. Names belong to the component, so the other
    // recorder's A stays.
    r->cancelInvoke("A");
    EXPECT_FALSE(r->isInvoking("A"));
    EXPECT_TRUE(r->isInvoking("B"));
    EXPECT_TRUE(other->isInvoking("A"));
    frame(10);
    // Both were due at the same time and ran in the order they were scheduled.
    EXPECT_EQ(ran, (std::vector<std::string>{"B", "other A"}));

    r->invoke("C", 0.1, [&ran] { ran.push_back("C"); });
    r->invoke("D", 0.1, [&ran] { ran.push_back("D"); });
    r->cancelInvoke();
    EXPECT_FALSE(r->isInvoking());
    frame(10);
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(WorldDelayedCalls, RepeatingCallStaysPendingUntilCancelled) {
    std::vector<int64_t> frames;
    bool pendingInside = true;
    // The first delay of 0.1 s is 6 frames and the interval of 0.25 s is 15, which gives frames 6,
    // 21, 36 and 51.
    r->invokeRepeating("Tick", 0.1, 0.25, [&] {
        frames.push_back(world.time().frameCount);
        // Has to be asked before the cancel below, since the fourth call ends its own repetition.
        pendingInside = pendingInside && r->isInvoking("Tick");
        if (frames.size() == 4) r->cancelInvoke("Tick");
    });
    // Long enough for eight calls, so stopping at four shows that a cancel from inside the call
    // works.
    frame(120);
    EXPECT_EQ(frames, (std::vector<int64_t>{6, 21, 36, 51}));
    EXPECT_TRUE(pendingInside);
    EXPECT_FALSE(r->isInvoking("Tick"));
}

TEST_F(WorldDelayedCalls, CallByOperationName) {
    GameObject* o = world.createObject("Probe");
    auto* p = o->addComponent<DelayProbe>();
    p->invoke("Fire", 0.05);
    EXPECT_TRUE(p->isInvoking("Fire"));
    // The delay of 0.05 s is exactly 3 frames.
    frame(3);
    EXPECT_EQ(p->fired, 1);
    EXPECT_FALSE(p->pendingInside);

    // Operations taking an argument cannot be called this way, nor can unregistered classes.
    p->invoke("FireWith", 0.05);
    r->invoke("Fire", 0.05);
    EXPECT_FALSE(p->isInvoking("FireWith"));
    EXPECT_FALSE(r->isInvoking("Fire"));
    // A refused call leaves a warning with the operation and the class, and schedules nothing.
    EXPECT_EQ(world.log().count("warning: delayed call FireWith names no operation of DelayProbe"), 1u);
    EXPECT_EQ(world.log().countContaining("delayed call Fire names no operation"), 1u);
    frame(10);
    EXPECT_EQ(p->firedWith, 0);

    // 13 frames have passed. Later calls are timed from when the first was due, not from when it
    // ran: 13 + 6 gives frame 19, though the first call ran in frame 14.
    p->invokeRepeating("Fire", 0, 0.1);
    frame(27);  // next frame, then every tenth of a second: frames 14, 19, 25, 31, 37
    EXPECT_EQ(p->fired, 1 + 5);
    EXPECT_TRUE(p->pendingInside);
}

TEST_F(WorldDelayedCalls, GoOnWhileInactiveAndEndWithTheComponent) {
    int calls = 0;
    r->invoke("Ping", 0.1, [&] { ++calls; });
    // Being inactive does not pause or drop a pending call.
    r->gameObject().setActive(false);
    frame(10);
    EXPECT_EQ(calls, 1);

    GameObject* doomed = world.createObject("Doomed");
    auto* p = doomed->addComponent<DelayProbe>();
    p->invoke("Fire", 0.1);
    Recorder* gone = rec(doomed, "gone");
    gone->invoke("Ping", 0.1, [&] { ++calls; });
    world.destroy(doomed);
    // Asked with no frame in between, so the calls end with destroy itself and not at the next
    // frame.
    EXPECT_FALSE(p->isInvoking());
    EXPECT_FALSE(gone->isInvoking());
    frame(10);
    // The destroyed recorder's call shares this counter, so it would have made it 2.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(world.delayedCallCount(), 0u);
}

}  // namespace
}  // namespace sl::test
