#pragma once
// Components: the behaviour attached to scene objects.
//
// Lifecycle contract (kept by World and GameObject):
// - onCreate: once, the first time the object is active in the hierarchy (at once for a component
//   added to an active object; after the whole scene or template is built for built content).
//   onEnable follows when the component is enabled. Within a batch, calls go component by
//   component in creation order, each onCreate directly followed by its onEnable.
// - onEnable / onDisable: whenever "object active in hierarchy and component enabled" turns on or
//   off. Activation is processed parent first.
// - onStart: once, in the first-frame phase of the first frame in which the component is active
//   and enabled. A component that becomes active during the first-frame phase gets its onStart in
//   that same phase; one activated later in a frame gets it in the next frame. No onFrame,
//   onLateFrame or onPhysicsStep comes before onStart.
// - onFrame / onLateFrame / onPhysicsStep: each frame / each fixed step, in component creation
//   order, for started components that are active and enabled at the moment of the call.
// - onTriggerBegin/Stay/End, onCollisionBegin: after each physics step, for active and enabled
//   components of both objects in a contact.
// - onFocus: when the application gains or loses focus, for active and enabled components.
// - onDestroy: at the end of the frame in which the object (or component) was destroyed; the
//   object is deactivated (onDisable) at the moment destroy is asked for.
// Routines stop when the object becomes inactive; delayed calls do not (they end with the
// component or by cancelInvoke).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Contact.h"
#include "platform/core/Fields.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace sl {

class GameObject;
class World;
struct ClassInfo;
struct Time;

namespace detail {
// What the world knows of a component class from its type, worked out once when the first
// component of the class is added: a dense number that lets type checks skip dynamic_cast, and
// which of the frame callbacks the class overrides, so that each frame loop visits only the
// components that have something to do in it. Whether it hears triggers lets physics skip the
// exact overlap test of a trigger pair nobody on either side listens to.
enum CallbackBit : uint8_t { kOnFrame = 1, kOnPhysicsStep = 2, kOnLateFrame = 4, kOnTrigger = 8 };
struct ComponentKind {
    uint32_t index = 0;  // 0: not known (a component not added through addComponent)
    uint8_t callbacks = kOnFrame | kOnPhysicsStep | kOnLateFrame | kOnTrigger;
};
uint32_t newKindIndex();
template <class T>
const ComponentKind& kindOf();
}  // namespace detail

template <class T>
T* componentAs(Component* c);

class Component {
public:
    SL_FIELD_TABLE_ROOT;

    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject& gameObject() const { return *go_; }
    World& world() const { return *world_; }
    const Time& time() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Active in the hierarchy, enabled, not being destroyed.
    bool isActiveAndEnabled() const { return live_; }
    bool started() const { return started_; }
    // Live and queued for its first-frame call, which comes later in this frame or the next.
    bool awaitingStart() const { return startQueued_ && !started_ && !dying_; }
    bool destroyed() const { return dying_; }

    // Registered class name ("" for an unregistered class).
    const ClassInfo* classInfo() const { return info_; }
    std::string_view className() const;

    const LifeToken& lifeToken() const { return life_; }

    // Timed routines (see Routine.h).
    void startRoutine(Routine r);
    void stopAllRoutines();

    // Delayed calls by name. Without a callable, the registered operation of that name is called.
    void invoke(std::string name, double delay, std::function<void()> fn = {});
    void invokeRepeating(std::string name, double delay, double interval, std::function<void()> fn = {});
    bool isInvoking(std::string_view name) const;
    bool isInvoking() const;
    void cancelInvoke(std::string_view name);
    void cancelInvoke();

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    virtual void onFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onLateFrame() {}
    virtual void onTriggerBegin(const Contact&) {}
    virtual void onTriggerStay(const Contact&) {}
    virtual void onTriggerEnd(const Contact&) {}
    virtual void onCollisionBegin(const Contact&) {}
    virtual void onFocus(bool) {}
    virtual void onDestroy() {}

private:
    friend class GameObject;
    friend class World;
    template <class T>
    friend T* componentAs(Component* c);

    GameObject* go_ = nullptr;
    World* world_ = nullptr;
    const ClassInfo* info_ = nullptr;
    const detail::ComponentKind* kind_ = nullptr;
    LifeToken life_ = std::make_shared<bool>(true);
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;  // onEnable delivered and not yet undone
    bool started_ = false;
    bool startQueued_ = false;
    bool dying_ = false;
};

namespace detail {
template <class T>
const ComponentKind& kindOf() {
    // A class that does not override a callback names Component's own member through itself.
    using Plain = void (Component::*)();
    using OnContact = void (Component::*)(const Contact&);
    constexpr bool hearsTriggers = !std::is_same_v<decltype(&T::onTriggerBegin), OnContact> ||
                                   !std::is_same_v<decltype(&T::onTriggerStay), OnContact> ||
                                   !std::is_same_v<decltype(&T::onTriggerEnd), OnContact>;
    static const ComponentKind kind{newKindIndex(),
                                    uint8_t((std::is_same_v<decltype(&T::onFrame), Plain> ? 0 : kOnFrame) |
                                            (std::is_same_v<decltype(&T::onPhysicsStep), Plain> ? 0 : kOnPhysicsStep) |
                                            (std::is_same_v<decltype(&T::onLateFrame), Plain> ? 0 : kOnLateFrame) |
                                            (hearsTriggers ? kOnTrigger : 0))};
    return kind;
}
}  // namespace detail

// The component as a T, or null: what dynamic_cast answers, but asked once per class and kept.
template <class T>
T* componentAs(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(c);
    } else {
        if (!c) return nullptr;
        const uint32_t k = c->kind_ ? c->kind_->index : 0;
        if (k == 0) return dynamic_cast<T*>(c);
        // Per asked-for type and thread: 0 not yet asked, 1 is a T, -1 is not.
        thread_local std::vector<int8_t> known;
        if (k >= known.size()) known.resize(k + 1, 0);
        int8_t& is = known[k];
        if (is == 0) is = dynamic_cast<T*>(c) ? 1 : -1;
        return is > 0 ? static_cast<T*>(c) : nullptr;
    }
}

}  // namespace sl
