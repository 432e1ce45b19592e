// When each lifecycle call comes: building, activation, the first frame, mid-frame changes and
// destruction.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

#include "Recorder.h"

namespace sl::test {
namespace {

Lines sorted(Lines l) {
    std::sort(l.begin(), l.end());
    return l;
}

class WorldLifecycle : public CoreFixture {};

TEST_F(WorldLifecycle, BuiltSceneIsCreatedAfterTheWholeBatchAndInactiveObjectsWait) {
    // Starts at 99 so that the check for 0 also proves the builder ran.
    size_t callsWhileBuilding = 99;
    SceneRegistry::add(901, "core-built", [&](World& w) {
        GameObject* a = w.createObject("A");
        rec(a, "a1");
        rec(a, "a2");
        rec(w.createObject("B", a), "b");
        GameObject* c = w.createObject("C");
        // C is inactive before its recorder is added, and D sits under it, so neither gets
        // onCreate when the build ends.
        c->setActive(false);
        rec(c, "c");
        rec(w.createObject("D", c), "d");
        callsWhileBuilding = log.lines.size();
    });
    world.loadSceneNow(901);
    EXPECT_EQ(callsWhileBuilding, 0u);
    EXPECT_EQ(world.activeScene(), 901);
    EXPECT_EQ(take(), (Lines{"a1.onCreate", "a1.onEnable", "a2.onCreate", "a2.onEnable", "b.onCreate", "b.onEnable"}));

    // Every pending onStart runs before the first onFrame, so b has started by the time a1 gets
    // its frame call.
    frame();
    EXPECT_EQ(take(), (Lines{"a1.onStart", "a2.onStart", "b.onStart", "a1.onFrame", "a2.onFrame", "b.onFrame"}));

    GameObject* c = world.findPath("C");
    ASSERT_NE(c, nullptr);
    // Creation happens inside setActive() and takes D along, since only its parent held it back.
    // onStart waits for the next frame, where it comes before even a1.onFrame.
    c->setActive(true);
    EXPECT_EQ(take(), (Lines{"c.onCreate", "c.onEnable", "d.onCreate", "d.onEnable"}));
    frame();
    EXPECT_EQ(take(),
              (Lines{"c.onStart", "d.onStart", "a1.onFrame", "a2.onFrame", "b.onFrame", "c.onFrame", "d.onFrame"}));

    // A second activation is only an enable: no second creation or first-frame call.
    c->setActive(false);
    c->setActive(true);
    EXPECT_EQ(take(), (Lines{"c.onDisable", "d.onDisable", "c.onEnable", "d.onEnable"}));
    frame();
    EXPECT_EQ(take(), (Lines{"a1.onFrame", "a2.onFrame", "b.onFrame", "c.onFrame", "d.onFrame"}));

    // B is still active in itself, but its component is disabled along with the parent.
    world.findPath("A")->setActive(false);
    EXPECT_EQ(take(), (Lines{"a1.onDisable", "a2.onDisable", "b.onDisable"}));
}

TEST_F(WorldLifecycle, ComponentAddedAtRunTimeIsCreatedAtOnceAndStartsOnlyWhileEnabled) {
    GameObject* o = world.createObject("O");
    Recorder* r = rec(o, "r");
    EXPECT_EQ(take(), (Lines{"r.onCreate", "r.onEnable"}));

    // Disabled before its first frame, r keeps its onStart pending through three frames; enabling
    // it lets the start come.
    r->setEnabled(false);
    frame(3);
    EXPECT_EQ(take(), (Lines{"r.onDisable"}));
    EXPECT_FALSE(r->started());

    r->setEnabled(true);
    frame();
    EXPECT_EQ(take(), (Lines{"r.onEnable", "r.onStart", "r.onFrame"}));

    GameObject* asleep = world.createObject("Asleep");
    // With the object inactive before the component is added, even onCreate is withheld until
    // activation.
    asleep->setActive(false);
    rec(asleep, "s");
    frame();
    EXPECT_EQ(take(), (Lines{"r.onFrame"}));
    asleep->setActive(true);
    EXPECT_EQ(take(), (Lines{"s.onCreate", "s.onEnable"}));
}

TEST_F(WorldLifecycle, ObjectActivatedDuringAnotherStartStartsInThatSameFrame) {
    // Calls are held back until endBuild(), which gives x its onCreate and onEnable; the take()
    // before the frame drops those lines.
    world.beginBuild();
    Recorder* x = rec(world.createObject("X"), "x");
    GameObject* y = world.createObject("Y");
    y->setActive(false);
    rec(y, "y");
    world.endBuild();
    // The start pass picks up components that become ready while it runs: y is created, enabled
    // and started between x.onStart and the first onFrame.
    x->whenStart = [y] { y->setActive(true); };
    take();

    frame();
    EXPECT_EQ(take(), (Lines{"x.onStart", "y.onCreate", "y.onEnable", "y.onStart", "x.onFrame", "y.onFrame"}));
}

TEST_F(WorldLifecycle, ObjectActivatedDuringAFrameCallStartsNextFrameWithNothingBefore) {
    log.muted.clear();
    world.beginBuild();
    Recorder* x = rec(world.createObject("X"), "x");
    GameObject* y = world.createObject("Y");
    y->setActive(false);
    rec(y, "y");
    world.endBuild();
    // The hook stays set and runs again in the second frame, where activating an already active y
    // adds no line.
    x->whenFrame = [y] { y->setActive(true); };
    take();

    frame();  // a sixtieth of a second: no fixed step yet
    EXPECT_EQ(take(), (Lines{"x.onStart", "x.onFrame", "y.onCreate", "y.onEnable", "x.onLateFrame"}));
    frame();  // the first fixed step comes before first-frame calls: y is not started yet
    EXPECT_EQ(take(),
              (Lines{"x.onPhysicsStep", "y.onStart", "x.onFrame", "y.onFrame", "x.onLateFrame", "y.onLateFrame"}));
}

TEST(WorldLifecycleMidFrame, ObjectTakenOutByAnEarlierFrameCallMissesThatFrame) {
    struct Row {
        const char* what;
        std::function<void(World&, GameObject* bParent, GameObject* b, Recorder* rb)> act;
        Lines frameTwo;
    };
    // In both lists b is disabled right inside a.onFrame and gets no frame call. Destruction
    // differs only in onDestroy, which waits until after the late calls.
    const Lines gone{"a.onFrame", "b.onDisable", "a.onLateFrame"};
    const Lines destroyed{"a.onFrame", "b.onDisable", "a.onLateFrame", "b.onDestroy"};
    const Row rows[] = {
        {"object deactivated", [](World&, GameObject*, GameObject* b, Recorder*) { b->setActive(false); }, gone},
        {"parent deactivated", [](World&, GameObject* p, GameObject*, Recorder*) { p->setActive(false); }, gone},
        {"component disabled", [](World&, GameObject*, GameObject*, Recorder* r) { r->setEnabled(false); }, gone},
        {"object destroyed", [](World& w, GameObject*, GameObject* b, Recorder*) { w.destroy(b); }, destroyed},
        {"component removed", [](World&, GameObject*, GameObject* b, Recorder* r) { b->destroyComponent(r); },
         destroyed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Declared before the world and so destroyed after it: the recorders write to this log.
        CallLog log;
        log.muted = {"onPhysicsStep"};
        World w;
        Recorder* a = addRecorder(w.createObject("A"), log, "a");
        GameObject* parent = w.createObject("BParent");
        GameObject* b = w.createObject("B", parent);
        Recorder* rb = addRecorder(b, log, "b");
        runFrames(w);
        log.lines.clear();
        // once lives in the mutable lambda. std::exchange returns true on the first call and false
        // from then on, so the change is made a single time.
        a->whenFrame = [&, once = true]() mutable {
            if (std::exchange(once, false)) row.act(w, parent, b, rb);
        };
        runFrames(w);
        EXPECT_EQ(log.lines, row.frameTwo);
        // The hook refers to row and to locals of this pass, so it is dropped before they go out
        // of scope.
        a->clearHooks();
    }
}

TEST_F(WorldLifecycle, DestroyedObjectsGoAtFrameEndAndTheirHandlesReadEmpty) {
    GameObject* parent = world.createObject("P");
    rec(parent, "p");
    GameObject* child = world.createObject("C", parent);
    Recorder* rc = rec(child, "c");
    frame();
    take();

    // The raw pointers are no longer valid after the next frame, so these handles are taken now to
    // ask about the objects later.
    ObjRef hp(parent), hc(child);
    Handle<Component> hrc(rc);
    // destroy() disables and marks the whole subtree at once, and findPath() stops finding it, but
    // onDestroy waits for the frame end.
    world.destroy(parent);
    EXPECT_EQ(take(), (Lines{"p.onDisable", "c.onDisable"}));
    EXPECT_TRUE(parent->destroyed());
    EXPECT_TRUE(child->destroyed());
    EXPECT_EQ(world.findPath("P"), nullptr);
    EXPECT_TRUE(hp) << "the object still exists until the frame ends";

    frame();
    // Either object may go first; what counts is one onDestroy for each and no onFrame from the
    // frame that removes them.
    EXPECT_EQ(sorted(take()), (Lines{"c.onDestroy", "p.onDestroy"}));
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hrc);
    EXPECT_EQ(hp.get(), nullptr);
    EXPECT_TRUE(world.roots().empty());
    EXPECT_TRUE(world.allComponents().empty());
}

TEST_F(WorldLifecycle, EveryComponentGetsExactlyOneDestroyCall) {
    GameObject* o = world.createObject("O");
    Recorder* a = rec(o, "a");
    Recorder* b = rec(o, "b");
    GameObject* kept = world.createObject("Kept");
    Recorder* k = rec(kept, "k");
    frame();
    take();

    // Removing a component, then destroying its object in the same frame.
    o->destroyComponent(a);
    // A removed component is skipped by lookups at once, though its onDestroy has not come yet.
    EXPECT_EQ(o->getComponent<Recorder>(), b);
    world.destroy(o);
    kept->destroyComponent(k);
    // Taken after the removal was asked for; it still has to read empty once the frame has ended.
    Handle<Component> hk(k);
    // Removing a component whose last call destroys its object.
    GameObject* chained = world.createObject("Chained");
    Recorder* m = rec(chained, "m");
    rec(chained, "m2");
    // This runs during the cleanup at the frame end. The object it destroys must be dealt with in
    // that same frame, giving m2 its one call and m no second one.
    m->whenDestroy = [this, chained] { world.destroy(chained); };
    chained->destroyComponent(m);
    frame();
    Lines calls = take();
    for (const char* c : {"a.onDestroy", "b.onDestroy", "k.onDestroy", "m.onDestroy", "m2.onDestroy"})
        EXPECT_EQ(std::count(calls.begin(), calls.end(), c), 1) << c;
    EXPECT_FALSE(hk);
    EXPECT_TRUE(kept->components().empty());
    EXPECT_FALSE(kept->destroyed());
}

TEST_F(WorldLifecycle, SceneLoadAskedMidFrameTakesEffectAtFrameEnd) {
    log.muted = {"onPhysicsStep"};
    Recorder* o1 = nullptr;
    SceneRegistry::add(902, "core-old", [&](World& w) {
        o1 = rec(w.createObject("Old1"), "o1");
        rec(w.createObject("Old2"), "o2");
    });
    SceneRegistry::add(903, "core-new", [&](World& w) { rec(w.createObject("New"), "n"); });
    world.loadSceneNow(902);
    frame();
    take();

    // o1 is gone after the load, so its object is watched through a handle taken beforehand.
    ObjRef old(&o1->gameObject());
    bool pendingInside = false;
    int sceneInside = -1;
    // loadScene() only notes the request: inside this call the load is pending and the old scene
    // is still the active one.
    o1->whenFrame = [&] {
        world.loadScene(903);
        pendingInside = world.sceneLoadPending();
        sceneInside = world.activeScene();
        o1->whenFrame = {};
    };
    frame();
    EXPECT_TRUE(pendingInside);
    EXPECT_EQ(sceneInside, 902);
    // The old scene finishes its frame, o2 included. Then all its onDisable calls come before the
    // first onDestroy, and the new scene is created last, to start in the next frame.
    EXPECT_EQ(take(), (Lines{"o1.onFrame", "o2.onFrame", "o1.onLateFrame", "o2.onLateFrame", "o1.onDisable",
                             "o2.onDisable", "o1.onDestroy", "o2.onDestroy", "n.onCreate", "n.onEnable"}));
    EXPECT_EQ(world.activeScene(), 903);
    EXPECT_FALSE(world.sceneLoadPending());
    EXPECT_FALSE(old);

    frame();
    EXPECT_EQ(take(), (Lines{"n.onStart", "n.onFrame", "n.onLateFrame"}));
}

TEST_F(WorldLifecycle, UnknownSceneIsRefusedAndTheCurrentOneStays) {
    rec(world.createObject("Here"), "h");
    frame();
    take();
    // The refusal leaves one warning and must not tear down the running scene: h goes on getting
    // its frame calls.
    world.loadScene(998);
    frame();
    EXPECT_EQ(take(), (Lines{"h.onFrame"}));
    EXPECT_EQ(world.log().count("warning: no scene with build index 998"), 1u);
    EXPECT_NE(world.findPath("Here"), nullptr);
}

TEST_F(WorldLifecycle, PersistentObjectsSurviveSceneLoads) {
    SceneRegistry::add(904, "core-first", [&](World& w) {
        GameObject* keeper = w.createObject("Keeper");
        rec(keeper, "keeper");
        rec(w.createObject("KeeperChild", keeper), "kchild");
        w.keepAcrossLoads(keeper);
        GameObject* plain = w.createObject("Plain");
        GameObject* lifted = w.createObject("Lifted", plain);
        // Local (1, 2, 3) under a parent at (10, 0, 0) gives the world position (11, 2, 3), which
        // has to survive both the lifting and the loss of the parent.
        lifted->setLocalPosition({1, 2, 3});
        plain->setLocalPosition({10, 0, 0});
        w.keepAcrossLoads(lifted);  // taken out of its parent, which goes with the scene
        rec(plain, "plain");
    });
    SceneRegistry::add(905, "core-second", [&](World& w) { rec(w.createObject("Second"), "second"); });
    SceneRegistry::add(906, "core-third", [&](World& w) { rec(w.createObject("Third"), "third"); });

    world.loadSceneNow(904);
    frame();
    ObjRef keeper = world.findPath("Keeper");
    ObjRef lifted = world.findPath("Lifted");
    ASSERT_TRUE(keeper);
    ASSERT_TRUE(lifted);
    EXPECT_EQ(lifted->position(), (Vec3{11, 2, 3}));

    take();
    // Three frames run from here: the first ends by loading 905, the second by loading 906, and in
    // the third the last scene starts.
    world.loadScene(905);
    frame();
    world.loadScene(906);
    frame(2);
    Lines calls = take();
    Lines keeperCalls;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(keeperCalls),
                 [](const std::string& c) { return c.starts_with("keeper.") || c.starts_with("kchild."); });
    // Two lines for each of the three frames and nothing else: without onDisable, onCreate or
    // onStart among them, the kept pair passed through both loads untouched.
    EXPECT_EQ(keeperCalls, (Lines{"keeper.onFrame", "kchild.onFrame", "keeper.onFrame", "kchild.onFrame",
                                  "keeper.onFrame", "kchild.onFrame"}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "plain.onDestroy"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "second.onDestroy"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "third.onStart"), 1);

    ASSERT_TRUE(keeper);
    ASSERT_TRUE(lifted);
    EXPECT_TRUE(keeper->persistent());
    EXPECT_EQ(keeper->find("KeeperChild")->parent(), keeper.get());
    EXPECT_EQ(lifted->parent(), nullptr);
    EXPECT_EQ(lifted->position(), (Vec3{11, 2, 3}));
    std::vector<std::string> roots;
    for (GameObject* r : world.roots()) roots.push_back(r->name());
    EXPECT_EQ(sorted(roots), (Lines{"Keeper", "Lifted", "Third"}));
}

TEST_F(WorldLifecycle, TemplateIsBuiltWholeBeforeItsCalls) {
    size_t callsWhileBuilding = 99;
    SceneRegistry::addTemplate("core-test-crate", [&](World& w, GameObject* parent) {
        GameObject* crate = w.createObject("Crate", parent);
        rec(crate, "crate");
        rec(w.createObject("Lid", crate), "lid");
        callsWhileBuilding = log.lines.size();
        return crate;
    });
    GameObject* shelf = world.createObject("Shelf");
    // The builder runs as one batch, so the lid already exists when crate.onCreate comes.
    GameObject* crate = world.instantiate("core-test-crate", shelf);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(callsWhileBuilding, 0u);
    EXPECT_EQ(crate->parent(), shelf);
    EXPECT_NE(crate->find("Lid"), nullptr);
    EXPECT_EQ(take(), (Lines{"crate.onCreate", "crate.onEnable", "lid.onCreate", "lid.onEnable"}));

    GameObject* store = world.createObject("Store");
    store->setActive(false);
    world.instantiate("core-test-crate", store);
    EXPECT_TRUE(take().empty()) << "a template built under an inactive parent waits for it";
    store->setActive(true);
    EXPECT_EQ(take(), (Lines{"crate.onCreate", "crate.onEnable", "lid.onCreate", "lid.onEnable"}));

    // An unregistered name gives null and a warning, so the result has to be checked before use.
    EXPECT_EQ(world.instantiate("core-test-nothing"), nullptr);
    EXPECT_EQ(world.log().count("warning: no object template named core-test-nothing"), 1u);
}

}  // namespace
}  // namespace sl::test
