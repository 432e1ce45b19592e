// Static events: raise order, and subscribers leaving or joining while a raise is under way.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Recorder.h"
#include "platform/core/StaticEvent.h"

namespace sl::test {
namespace {

using Calls = std::vector<std::string>;

// Raises events with lambdas and components subscribed, and compares who was called and in what
// order. A Subscription owns its place in the event: reset(), destruction or assigning another
// over it gives the place up, and moving hands it on. During a raise, leaving takes effect at
// once, while a newcomer waits for the next raise.
TEST(EventRaise, CallsSubscribersInOrderUntilTheyLeave) {
    StaticEvent<int> ev;
    Calls calls;
    Subscription a = ev.subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    std::optional<Subscription> b = ev.subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    Subscription c = ev.subscribe([&](int v) { calls.push_back("c" + std::to_string(v)); });
    ev.raise(1);
    b.reset();  // the subscription's owner goes away
    ev.raise(2);
    c.reset();
    ev.raise(3);
    Subscription moved = std::move(a);
    ev.raise(4);
    moved = ev.subscribe([&](int v) { calls.push_back("d" + std::to_string(v)); });  // a leaves
    ev.raise(5);
    EXPECT_EQ(calls, (Calls{"a1", "b1", "c1", "a2", "c2", "a3", "a4", "d5"}));
    EXPECT_EQ(ev.subscriberCount(), 1u);
}

TEST(EventRaise, LeavingAndJoiningDuringARaise) {
    StaticEvent<> ev;
    Calls calls;
    Subscription a, b, c, joined;
    a = ev.subscribe([&] {
        calls.push_back("a");
        a.reset();  // leaves from inside its own call: the rest still run
    });
    b = ev.subscribe([&] {
        calls.push_back("b");
        c.reset();  // a later subscriber leaves: it is not called any more
        // The guard keeps the first joined subscription. Without it, b would replace it in the
        // second raise before its turn came, and the fresh one would have to wait again.
        if (!joined.active()) joined = ev.subscribe([&] { calls.push_back("joined"); });
    });
    c = ev.subscribe([&] { calls.push_back("c"); });
    ev.raise();
    EXPECT_EQ(calls, (Calls{"a", "b"}));
    calls.clear();
    ev.raise();
    EXPECT_EQ(calls, (Calls{"b", "joined"}));
}

TEST(EventRaise, NestedRaiseKeepsTheOuterOneConsistent) {
    StaticEvent<int> ev;
    Calls calls;
    Subscription first, second, third;
    first = ev.subscribe([&](int depth) {
        calls.push_back("first" + std::to_string(depth));
        // Raising only at depth 0 ends the recursion. The inner raise runs to its end first and
        // second leaves during it, so the outer one goes straight on to third, and third0 comes
        // last.
        if (depth == 0) ev.raise(1);
    });
    second = ev.subscribe([&](int depth) {
        calls.push_back("second" + std::to_string(depth));
        if (depth == 1) second.reset();
    });
    third = ev.subscribe([&](int depth) { calls.push_back("third" + std::to_string(depth)); });
    ev.raise(0);
    EXPECT_EQ(calls, (Calls{"first0", "first1", "second1", "third1", "third0"}));
    EXPECT_EQ(ev.subscriberCount(), 2u);
}

// The usual component pattern: join on enable, leave on disable.
class Listener : public Component {
public:
    Listener(StaticEvent<>& ev, Calls& calls, std::string name) : ev_(ev), calls_(calls), name_(std::move(name)) {}
    std::function<void()> whenRaised;
    void onEnable() override {
        // The callback holds this, so the subscription must not outlast the component. onDisable()
        // drops it, and destroying an object disables its components at once.
        sub_ = ev_.subscribe([this] {
            calls_.push_back(name_);
            // Called through a copy, so the hook may replace or clear whenRaised while it runs.
            if (auto f = whenRaised) f();
        });
    }
    void onDisable() override { sub_.reset(); }

private:
    StaticEvent<>& ev_;
    Calls& calls_;
    std::string name_;
    Subscription sub_;
};

TEST(EventRaise, ListenerDeactivatedByAnEarlierOneIsNotCalled) {
    StaticEvent<> ev;
    Calls calls;
    // Declared after the event and the list, so it is destroyed first, along with the listeners
    // that refer to both.
    World w;
    auto* first = w.createObject("First")->addComponent<Listener>(ev, calls, "first");
    GameObject* secondObj = w.createObject("Second");
    secondObj->addComponent<Listener>(ev, calls, "second");
    GameObject* thirdObj = w.createObject("Third");
    thirdObj->addComponent<Listener>(ev, calls, "third");
    first->whenRaised = [&] {
        secondObj->setActive(false);
        w.destroy(thirdObj);
    };
    ev.raise();
    EXPECT_EQ(calls, (Calls{"first"}));
    // The hook holds thirdObj, which is gone after the next frame, so it is cleared before another
    // raise can run it.
    first->whenRaised = {};
    runFrames(w);
    secondObj->setActive(true);
    calls.clear();
    ev.raise();
    EXPECT_EQ(calls, (Calls{"first", "second"}));
}

}  // namespace
}  // namespace sl::test
