// What the world works out per component class: which frame callbacks it has, and which classes
// a component is, asked of getComponent and the world's lookups.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sl {
namespace {

using Lines = std::vector<std::string>;

// Small components write "name.call" into one shared list, so a test can compare the exact order
// of calls over a whole frame. The subclasses differ in which frame callback they override, if
// any, and some get theirs only through a base class. The first test checks who is called and in
// what order as components are disabled, enabled and destroyed; the second checks that lookups
// accept a class and its subclasses.
class Named : public Component {
public:
    Named(Lines& log, std::string name) : log_(&log), name_(std::move(name)) {}

protected:
    void note(const char* what) { log_->push_back(name_ + "." + what); }

private:
    // Not owned. The tests declare the list before the world, so it outlives the components that
    // point to it.
    Lines* log_;
    std::string name_;
};

class Ticks : public Named {
public:
    using Named::Named;
    void onFrame() override { note("frame"); }
};
class TicksToo : public Ticks {  // has onFrame through its base only
public:
    using Ticks::Ticks;
};
class Steps : public Named {
public:
    using Named::Named;
    void onPhysicsStep() override { note("step"); }
};
class Follows : public Named {
public:
    using Named::Named;
    void onLateFrame() override { note("late"); }
};
// Overrides no callback, so it cannot write a line; it is there to be passed over by the frame
// calls and found by lookups.
class Idle : public Named {
public:
    using Named::Named;
};

class Greeting : public Idle {
public:
    using Idle::Idle;
};

TEST(ComponentKind, EachFrameCallGoesToTheClassesThatHaveItInCreationOrder) {
    Lines log;
    World w;
    GameObject* o = w.createObject("O");
    o->addComponent<TicksToo>(log, "a");
    o->addComponent<Idle>(log, "idle");
    o->addComponent<Follows>(log, "b");
    o->addComponent<Ticks>(log, "c");
    w.createObject("P")->addComponent<Steps>(log, "d");
    auto* late = o->addComponent<Ticks>(log, "e");
    late->setEnabled(false);
    w.runFrame(0);  // the first-frame calls
    log.clear();

    w.runFrame(0.02);
    // The phases run in the order step, frame, late, whatever the creation order: b was created
    // before c but comes last. Within a phase creation order decides, even across classes, so a
    // comes before c. The disabled e is missing.
    EXPECT_EQ(log, (Lines{"d.step", "a.frame", "c.frame", "b.late"}));

    log.clear();
    late->setEnabled(true);
    w.createObject("Q")->addComponent<Ticks>(log, "f");
    w.runFrame(0);
    // A frame of zero length makes no physics step. e was enabled late but keeps its place by
    // creation, ahead of f.
    EXPECT_EQ(log, (Lines{"a.frame", "c.frame", "e.frame", "f.frame", "b.late"}));

    log.clear();
    w.destroy(o);
    w.runFrame(0.02);
    // Destroying the object silences a, b, c and e together, and the 0.02 s brings the step back.
    EXPECT_EQ(log, (Lines{"d.step", "f.frame"}));
}

TEST(ComponentKind, LookupsByTypeFindTheClassAndItsSubclassesOnly) {
    Lines log;
    World w;
    GameObject* o = w.createObject("O");
    auto* base = o->addComponent<Ticks>(log, "base");
    auto* sub = o->addComponent<TicksToo>(log, "sub");
    auto* greeting = o->addComponent<Greeting>(log, "greeting");
    GameObject* child = w.createObject("Child", o);
    auto* steps = child->addComponent<Steps>(log, "steps");

    // Both components match; the one added first is returned.
    EXPECT_EQ(o->getComponent<Ticks>(), base);
    EXPECT_EQ(o->getComponent<TicksToo>(), sub);
    EXPECT_EQ(o->getComponents<Ticks>(), (std::vector<Ticks*>{base, sub}));
    // getComponent looks at the object itself only, so the child's component needs the InChildren
    // form below.
    EXPECT_EQ(o->getComponent<Steps>(), nullptr);
    EXPECT_EQ(o->getComponentInChildren<Steps>(), steps);
    EXPECT_EQ(child->getComponentInParent<TicksToo>(), sub);
    // The child's component is a Named too but is not counted here.
    EXPECT_EQ(o->getComponents<Named>().size(), 3u);
    EXPECT_EQ(o->getComponent<Idle>(), greeting);
    EXPECT_EQ(w.findComponents<Ticks>(), (std::vector<Ticks*>{base, sub}));
    EXPECT_EQ(w.findComponent<Idle>(), greeting);
    EXPECT_EQ(componentAs<Steps>(base), nullptr);

    // Asked again, from the answers kept: the same.
    EXPECT_EQ(o->getComponent<TicksToo>(), sub);
    EXPECT_EQ(componentAs<Ticks>(steps), nullptr);
    o->destroyComponent(base);
    // No frame has run since the removal, so a kept answer must already give way to the next
    // match.
    EXPECT_EQ(o->getComponent<Ticks>(), sub);
}

}  // namespace
}  // namespace sl
