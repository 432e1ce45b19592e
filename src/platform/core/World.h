#pragma once
// The world: every scene object, the frame, time, routines, delayed calls, scene loading,
// templates and the services the platform offers to components.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/DebugLog.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/Time.h"

namespace sl {

// A platform service that takes part in the frame (the phases are listed above World::update in
// World.cpp). Hooks run in the order the systems were installed.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void onInput(World&) {}                 // phase 1: sample devices / apply scripted input
    virtual void onFixedStep(World&, float) {}      // phase 2: after the components' physics-step calls
    virtual void onFrameEnd(World&) {}              // phase 8: after destruction and scene loading
    virtual void onObjectDestroyed(GameObject&) {}  // before the object's memory goes
    virtual void onSceneLoaded(World&, int) {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- objects
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    void destroy(GameObject* obj);
    void keepAcrossLoads(GameObject* obj);
    const std::vector<GameObject*>& roots() const { return roots_; }
    // Active objects only, in creation order.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // Root by name (or "/A/B" path), active or not.
    GameObject* findPath(std::string_view path) const;
    // First live component of a registered class, active or not: the earliest created one.
    Component* firstLive(std::string_view className) const;
    // Lookups by type are served from a per-type list that is rebuilt only when components come
    // or go, so systems may ask every frame.
    template <class T>
    T* findComponent(bool includeInactive = false) const {
        for (const TypedEntry& e : typed(typeid(T), &castTo<T>))
            if (!e.component->dying_ && (includeInactive || e.component->live_)) return static_cast<T*>(e.cast);
        return nullptr;
    }
    // Calls f on each live component of type T, in creation order, without making a list: for
    // systems that visit them all every frame. f must not add or remove components.
    template <class T, class F>
    void forEachComponent(F&& f) const {
        for (const TypedEntry& e : typed(typeid(T), &castTo<T>))
            if (!e.component->dying_ && e.component->live_) f(static_cast<T*>(e.cast));
    }
    template <class T>
    std::vector<T*> findComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const TypedEntry& e : typed(typeid(T), &castTo<T>))
            if (!e.component->dying_ && (includeInactive || e.component->live_)) out.push_back(static_cast<T*>(e.cast));
        return out;
    }
    const std::vector<Component*>& allComponents() const { return comps_; }

    // ---- what moved: transform changes are stamped with the open epoch (GameObject::movedStamp).
    // A reader closes the epoch and keeps the value it got; objects stamped above the value it
    // kept the time before moved in between.
    uint64_t closeTransformEpoch() { return transformEpoch_++; }
    // The epoch moves are stamped with now. An object stamped below it has not moved since the
    // epoch opened, so what was worked out from it during this epoch holds while that stays so.
    uint64_t openTransformEpoch() const { return transformEpoch_; }

    // ---- building: lifecycle calls wait until the whole batch exists
    void beginBuild();
    void endBuild();
    bool building() const { return building_ > 0; }
    GameObject* instantiate(std::string_view templateName, GameObject* parent = nullptr);

    // ---- scenes
    void loadScene(int buildIndex);     // takes effect at the end of the frame
    void loadSceneNow(int buildIndex);  // between frames only (start-up, tests)
    int activeScene() const { return scene_; }
    bool sceneLoadPending() const { return pendingScene_ >= 0; }

    // ---- the frame
    // One whole frame, for runs that draw nothing (headless, scripts, tests): update, then finish.
    void runFrame(double realDelta);
    // The frame in the two halves a drawing loop puts its render and present between: everything
    // up to the late per-frame calls, then destruction, a pending scene load and the frame-end calls.
    void update(double realDelta);
    void finishFrame();
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    // Below 0 (or not a number) is paused; above Time::kMaxTimeScale is that.
    void setTimeScale(float s);
    void setFocus(bool focused);
    bool focused() const { return focused_; }

    // ---- services
    DebugLog& log() { return log_; }
    Random& random() { return random_; }
    template <class T>
    T* service() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // Registers a service the world does not own.
    template <class T>
    void setService(T* s) {
        services_[typeid(T)] = s;
    }
    // Registers a service the world owns; destroyed with the world, after all objects.
    template <class T>
    T* addService(std::unique_ptr<T> s) {
        T* raw = s.get();
        services_[typeid(T)] = raw;
        owned_.push_back(std::shared_ptr<void>(std::move(s)));
        if constexpr (std::is_base_of_v<WorldSystem, T>) systems_.push_back(raw);
        return raw;
    }
    void addSystem(WorldSystem* s) { systems_.push_back(s); }
    void removeSystem(WorldSystem* s);

    // ---- used by Component / GameObject
    void startRoutine(Component* owner, Routine r);
    void stopRoutines(Component* owner);
    void addDelayedCall(Component* owner, std::string name, double delay, double interval, std::function<void()> fn);
    bool hasDelayedCall(const Component* owner, std::string_view name) const;
    void cancelDelayedCalls(const Component* owner, std::string_view name);
    size_t routineCount() const;
    // Runs fn once `c` has had its first-frame call, in this frame's start phase; dropped if `c`
    // is destroyed first. Input reaches the interface before first-frame calls, so a control
    // pressed in a scene's first frame would otherwise call into a component not yet set up.
    void afterStart(Component* c, std::function<void()> fn);
    // True while device or scripted input is being dispatched, before this frame's first-frame calls.
    bool dispatchingInput() const { return inputPhase_; }
    size_t delayedCallCount() const;

private:
    friend class GameObject;
    friend class Component;

    struct RoutineEntry {
        Routine::Handle h;
        Component* owner;
        bool stopped = false;
    };
    struct DelayedCall {
        Component* owner;
        std::string name;
        double due;
        double interval;  // 0: once
        std::function<void()> fn;
        bool cancelled = false;
    };

    void registerComponent(Component* c);
    // One frame callback of every started, live component on `list`, in creation order. Those
    // added by a call are not visited in this pass.
    void callEach(const std::vector<Component*>& list, void (Component::*callback)());

    struct TypedEntry {
        Component* component;
        void* cast;  // the component as the asked-for type
    };
    struct TypedList {
        uint64_t version = ~uint64_t(0);
        std::vector<TypedEntry> entries;
    };
    template <class T>
    static void* castTo(Component* c) {
        return componentAs<T>(c);
    }
    const std::vector<TypedEntry>& typed(std::type_index type, void* (*cast)(Component*)) const;
    void awaken(GameObject& o);
    void refreshLive(Component& c);
    void queueStart(Component& c);
    void runStarts();
    void runRoutines();
    void runDelayedCalls();
    void flushDestroyed();
    void finalDestroy(GameObject* o);
    void doSceneLoad(int index);
    void compactComponents();

    Time time_;
    DebugLog log_;
    Random random_;
    bool focused_ = true;
    uint64_t nextId_ = 1;
    uint64_t transformEpoch_ = 1;
    int building_ = 0;
    size_t buildStart_ = 0;
    int scene_ = -1;
    int pendingScene_ = -1;
    double fixedAccumulator_ = 0;
    bool inputPhase_ = false;
    bool inFrame_ = false;

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<GameObject*> roots_;
    std::vector<Component*> comps_;  // creation order
    // The components whose class overrides each frame callback: subsets of comps_, in its order.
    std::vector<Component*> frameComps_;
    std::vector<Component*> physicsStepComps_;
    std::vector<Component*> lateFrameComps_;
    std::vector<Component*> pendingStart_;
    struct AfterStart {
        Handle<Component> component;
        std::function<void()> fn;
    };
    std::vector<AfterStart> afterStart_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    bool compsDirty_ = false;
    uint64_t compsVersion_ = 0;  // bumped whenever a component is added or removed
    mutable std::unordered_map<std::type_index, TypedList> typed_;
    std::vector<RoutineEntry> routines_;
    RoutineEntry* running_ = nullptr;
    std::vector<DelayedCall> delayed_;
    std::unordered_map<std::type_index, void*> services_;
    std::vector<std::shared_ptr<void>> owned_;
    std::vector<WorldSystem*> systems_;
};

}  // namespace sl
