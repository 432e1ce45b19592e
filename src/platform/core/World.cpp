#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Assert.h"
#include "platform/core/Reflection.h"

namespace sl {

World::World() = default;

World::~World() {
    // A copy is walked because destroy() runs onDisable callbacks, which may create new roots.
    for (GameObject* r : std::vector<GameObject*>(roots_)) destroy(r);
    flushDestroyed();
    for (auto& e : routines_)
        if (e.h) e.h.destroy();
    routines_.clear();
    delayed_.clear();
    objects_.clear();
}

// ---------------------------------------------------------------- objects

GameObject* World::createObject(std::string name, GameObject* parent) {
    // objects_ owns the object; children_ and roots_ hold plain pointers, so flushDestroyed() must
    // unlink an object before freeing it.
    auto obj = std::unique_ptr<GameObject>(new GameObject(*this, nextId_++, std::move(name)));
    GameObject* raw = obj.get();
    objects_.push_back(std::move(obj));
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(raw);
        raw->activeInHierarchy_ = true;
    }
    return raw;
}

// Only marks and switches off; the memory stays valid until flushDestroyed(). A second call, or a
// call on a child of an object already destroyed, does nothing because the whole subtree carries
// dying_.
void World::destroy(GameObject* obj) {
    if (!obj || obj->dying_) return;
    // Deactivate the subtree first so every onDisable sees a consistent scene, then mark it.
    obj->dying_ = true;
    obj->refreshHierarchyActive(false);
    std::vector<GameObject*> stack{obj};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->dying_ = true;
        for (auto& c : o->comps_) {
            c->dying_ = true;
            // With dying_ set the component can no longer count as live, so onDisable runs here if
            // it has not run yet.
            refreshLive(*c);
            stopRoutines(c.get());
            cancelDelayedCalls(c.get(), {});
        }
        for (GameObject* ch : o->children_) stack.push_back(ch);
    }
    pendingDestroy_.push_back(obj);
}

void World::keepAcrossLoads(GameObject* obj) {
    if (!obj) return;
    // Scene loads test persistent_ on roots only, so a kept object has to be a root itself.
    if (obj->parent_) obj->setParent(nullptr);
    obj->persistent_ = true;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

// For "/A/B/C" the root name is "A" and "B/C" goes to that root's find(). If several roots are
// named "A", each is tried until one has the rest of the path.
GameObject* World::findPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->dying_ || r->name_ != first) continue;
        if (slash == std::string_view::npos) return r;
        if (GameObject* f = r->find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

// Tests only dying_, so a disabled or inactive component can be returned as well.
Component* World::firstLive(std::string_view className) const {
    for (Component* c : comps_)
        if (!c->dying_ && c->info_ && c->info_->name == className) return c;
    return nullptr;
}

GameObject* World::instantiate(std::string_view templateName, GameObject* parent) {
    const TemplateBuilder* b = SceneRegistry::findTemplate(templateName);
    if (!b) {
        log_.warn("no object template named " + std::string(templateName));
        return nullptr;
    }
    // The bracket holds back onCreate until the whole template stands, so a callback can reach its
    // siblings. Inside an outer build, the callbacks wait for the outer endBuild().
    beginBuild();
    GameObject* o = (*b)(*this, parent);
    endBuild();
    return o;
}

// ---------------------------------------------------------------- lifecycle

void World::registerComponent(Component* c) {
    comps_.push_back(c);
    // A component without a kind gets the default callback mask. The three phase lists spare the
    // frame from visiting components that have nothing to do in that phase.
    const uint8_t callbacks = c->kind_ ? c->kind_->callbacks : detail::ComponentKind{}.callbacks;
    if (callbacks & detail::kOnFrame) frameComps_.push_back(c);
    if (callbacks & detail::kOnPhysicsStep) physicsStepComps_.push_back(c);
    if (callbacks & detail::kOnLateFrame) lateFrameComps_.push_back(c);
    ++compsVersion_;
}

// Caches one list per type and refills it only when compsVersion_ has moved, that is, after a
// component was registered or a flush removed something. The reference points into the cache, so a
// later call for the same type may change its contents.
const std::vector<World::TypedEntry>& World::typed(std::type_index type, void* (*cast)(Component*)) const {
    TypedList& list = typed_[type];
    if (list.version != compsVersion_) {
        list.entries.clear();
        for (Component* c : comps_)
            if (void* t = cast(c)) list.entries.push_back({c, t});
        list.version = compsVersion_;
    }
    return list.entries;
}

void World::beginBuild() {
    // Only the outermost build notes where its components begin: with 10 components present,
    // endBuild() starts at index 10.
    if (building_++ == 0) buildStart_ = comps_.size();
}

void World::endBuild() {
    SL_ASSERT(building_ > 0, "a build batch ended that never began");
    if (building_ == 0 || --building_ > 0) return;
    // Index loop: creation calls may add components.
    for (size_t i = buildStart_; i < comps_.size(); ++i) {
        Component* c = comps_[i];
        if (c->dying_ || !c->go_->activeInHierarchy_ || c->created_) continue;
        c->created_ = true;
        c->onCreate();
        refreshLive(*c);
    }
}

void World::awaken(GameObject& o) {
    // endBuild() does this work for components added during a build.
    if (building()) return;
    for (size_t i = 0; i < o.comps_.size(); ++i) {
        Component* c = o.comps_[i].get();
        if (!c->created_ && !c->dying_) {
            c->created_ = true;
            c->onCreate();
        }
        refreshLive(*c);
    }
}

// Brings live_ in line with the dying, enabled and hierarchy flags, and calls onEnable or
// onDisable only on a change. The created_ test keeps onEnable from coming before onCreate.
void World::refreshLive(Component& c) {
    if (building() || !c.created_) return;
    bool want = !c.dying_ && c.enabled_ && c.go_->activeInHierarchy_;
    if (want == c.live_) return;
    // Set before the callback, so a nested call that wants the same state returns early instead of
    // calling it twice.
    c.live_ = want;
    if (want) {
        c.onEnable();
        queueStart(c);
    } else {
        c.onDisable();
    }
}

void World::queueStart(Component& c) {
    // A component switched off and on before its start stays in the queue once, and onStart runs
    // once in its life.
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    pendingStart_.push_back(&c);
}

void World::runStarts() {
    // The size is read anew each time, so components queued by an onStart are started in this same
    // pass. Finished slots are set to null rather than erased, which keeps the indexes steady.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c || c->dying_) {
            if (c) c->startQueued_ = false;
            pendingStart_[i] = nullptr;
            continue;
        }
        // A component that is not live keeps its slot and is looked at again next frame.
        if (!c->live_ || c->started_) continue;
        c->started_ = true;
        c->startQueued_ = false;
        pendingStart_[i] = nullptr;
        c->onStart();
    }
    std::erase(pendingStart_, nullptr);
    if (afterStart_.empty()) return;
    // In the order the calls came; one may queue another (a press that loads nothing new).
    for (size_t i = 0; i < afterStart_.size(); ++i) {
        Component* c = afterStart_[i].component.get();
        if (!c || c->dying_) continue;
        if (!c->started_) {
            afterStart_[i].fn = {};  // its object went inactive before it started: the call is lost
            continue;
        }
        // Moved out before the call, because the call may append to afterStart_ and reallocate it.
        auto fn = std::move(afterStart_[i].fn);
        fn();
    }
    afterStart_.clear();
}

void World::afterStart(Component* c, std::function<void()> fn) {
    afterStart_.push_back({Handle<Component>(c), std::move(fn)});
}

// ---------------------------------------------------------------- destruction and scenes

void World::finalDestroy(GameObject* o) {
    // Children go first, so a parent's onDestroy runs after those of its descendants.
    for (GameObject* ch : std::vector<GameObject*>(o->children_)) finalDestroy(ch);
    for (auto& c : o->comps_) {
        if (!*c->life_) continue;  // removed on its own earlier in this flush
        // A component that never had onCreate gets no onDestroy.
        if (c->created_) c->onDestroy();
        *c->life_ = false;
    }
    // Systems are told after the components' onDestroy, while the object is still in memory.
    for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->onObjectDestroyed(*o);
    *o->life_ = false;
}

void World::flushDestroyed() {
    bool any = false;
    // An onDestroy may destroy more, so this repeats until both lists stay empty. Each batch is
    // moved out first, which lets new requests collect in a fresh list.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        any = true;
        auto objs = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (GameObject* o : objs) {
            finalDestroy(o);
            auto& list = o->parent_ ? o->parent_->children_ : roots_;
            std::erase(list, o);
            o->parent_ = nullptr;
        }
        auto comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (Component* c : comps) {
            if (!*c->life_) continue;  // went with its object above
            if (c->created_) c->onDestroy();
            *c->life_ = false;
        }
    }
    if (!any) return;
    auto dead = [](const Component* c) { return !*c->life_; };
    // The order matters: dead() reads through the component pointer, so every list of plain
    // pointers is swept before the components and objects are freed at the end.
    std::erase_if(comps_, dead);
    std::erase_if(frameComps_, dead);
    std::erase_if(physicsStepComps_, dead);
    std::erase_if(lateFrameComps_, dead);
    ++compsVersion_;
    // Slots may be null if a flush happens while runStarts() is under way.
    std::erase_if(pendingStart_, [&](Component* c) { return c && dead(c); });
    for (auto& e : routines_)
        if (e.h && dead(e.owner)) {
            e.h.destroy();
            e.h = nullptr;
        }
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.h; });
    std::erase_if(delayed_, [&](const DelayedCall& d) { return dead(d.owner); });
    // Handles components removed from objects that live on. The number of trigger listeners is
    // counted again only where something was erased.
    for (auto& o : objects_)
        if (*o->life_ && std::erase_if(o->comps_, [&](auto& c) { return dead(c.get()); }) > 0)
            o->triggerHearers_ = uint32_t(std::count_if(o->comps_.begin(), o->comps_.end(), [](auto& c) {
                return (c->kind_ ? c->kind_->callbacks : detail::ComponentKind{}.callbacks) & detail::kOnTrigger;
            }));
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !*o->life_; });
}

// Takes effect at the end of the frame. A second request in the same frame replaces the first, and
// a negative index means no load.
void World::loadScene(int buildIndex) { pendingScene_ = buildIndex; }

void World::loadSceneNow(int buildIndex) {
    SL_ASSERT(!inFrame_, "a scene loaded at once inside a frame (loadScene waits for the frame's end)");
    pendingScene_ = -1;
    doSceneLoad(buildIndex);
}

void World::doSceneLoad(int index) {
    const SceneBuilder* b = SceneRegistry::find(index);
    // With an unknown index the current scene stays untouched.
    if (!b) {
        log_.warn("no scene with build index " + std::to_string(index));
        return;
    }
    for (GameObject* r : std::vector<GameObject*>(roots_))
        if (!r->persistent_) destroy(r);
    // The old scene's onDestroy calls finish here, before the new builder runs. Persistent roots
    // and their children stay.
    flushDestroyed();
    scene_ = index;
    beginBuild();
    (*b)(*this);
    endBuild();
    for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->onSceneLoaded(*this, index);
}

void World::removeSystem(WorldSystem* s) { std::erase(systems_, s); }

void World::setTimeScale(float s) {
    if (!(s >= 0)) {
        time_.timeScale = 0;
    } else if (s > Time::kMaxTimeScale) {
        log_.warn("time scale " + formatNumber(s) + " is more than the game runs at; running at " +
                  formatNumber(Time::kMaxTimeScale));
        time_.timeScale = Time::kMaxTimeScale;
    } else {
        time_.timeScale = s;
    }
}

void World::setFocus(bool focused) {
    focused_ = focused;
    // Components added by a focus callback are not told in this round.
    const size_t n = comps_.size();
    for (size_t i = 0; i < n; ++i)
        if (comps_[i]->live_) comps_[i]->onFocus(focused);
}

// ---------------------------------------------------------------- the frame
//
// One frame, in this order. This is the one place the order is written: phases 1-6 are
// update(), 8 is finishFrame(), and whoever owns the loop draws and shows the frame between the
// two (phase 7; runFrame, for runs that draw nothing, goes straight on). Inside a phase the
// systems run in the order they were installed (installServices, then the window's own).
//   1. device input is sampled (or scripted input applied)            systems' onInput
//   2. fixed steps of 0.02 s of game time (unscaled delta x time scale, cut to
//      maximumDeltaTime, accumulated; at most kMaxFixedStepsPerFrame of them): every
//      component's onPhysicsStep, then the physics step and its contact reports   onFixedStep
//   3. first-frame calls (onStart), including components activated by other onStarts
//   4. per-frame calls (onFrame) in component creation order
//   5. timed routines that are due, then delayed calls that are due
//   6. late per-frame calls (onLateFrame)
//   7. rendering, then showing the frame: the main loop's (DesktopApp::frame)
//   8. destroyed objects go; a scene load asked for during the frame takes effect
//                                                                      systems' onFrameEnd
void World::callEach(const std::vector<Component*>& list, void (Component::*callback)()) {
    // Index loop over the size at the start: calls may add components (never remove them; that
    // waits for the end of the frame).
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // Tested at the moment of the call, so one disabled earlier in the pass is skipped. One
        // enabled after runStarts() has not started and waits for the next frame.
        if (c->live_ && c->started_) (c->*callback)();
    }
}

void World::runFrame(double realDelta) {
    update(realDelta);
    finishFrame();
}

void World::update(double realDelta) {
    SL_ASSERT(!inFrame_, "a frame run from inside a frame");
    SL_ASSERT(building_ == 0, "a frame run while objects are being built");
    inFrame_ = true;
    ++time_.frameCount;
    time_.unscaledDeltaTime = float(realDelta);
    time_.realTime += realDelta;
    // The cut comes after the scale: a slow frame at a high time scale asks no more steps than
    // a slow frame at 1.
    const double gameDelta = std::min(realDelta * time_.timeScale, double(time_.maximumDeltaTime));
    time_.deltaTime = float(gameDelta);
    time_.gameTime += gameDelta;

    inputPhase_ = true;
    for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->onInput(*this);
    inputPhase_ = false;

    fixedAccumulator_ += gameDelta;
    for (int step = 0; fixedAccumulator_ + Time::kEpsilon >= Time::kFixedStep; ++step) {
        if (step == Time::kMaxFixedStepsPerFrame) {
            // Only a raised maximumDeltaTime gets here: what is left is dropped, not carried.
            fixedAccumulator_ = std::fmod(fixedAccumulator_, double(Time::kFixedStep));
            break;
        }
        fixedAccumulator_ -= Time::kFixedStep;
        time_.fixedTime += Time::kFixedStep;
        time_.inFixedStep = true;
        callEach(physicsStepComps_, &Component::onPhysicsStep);
        for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->onFixedStep(*this, Time::kFixedStep);
        time_.inFixedStep = false;
    }

    runStarts();
    callEach(frameComps_, &Component::onFrame);
    runRoutines();
    runDelayedCalls();
    callEach(lateFrameComps_, &Component::onLateFrame);
}

void World::finishFrame() {
    SL_ASSERT(inFrame_, "a frame finished that was never updated");
    flushDestroyed();
    if (pendingScene_ >= 0) {
        int idx = pendingScene_;
        pendingScene_ = -1;
        doSceneLoad(idx);
    }
    for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->onFrameEnd(*this);
    inFrame_ = false;
}

}  // namespace sl
