#pragma once
// A node of the scene: name, tag, active flag, transform, parent, ordered children and the
// components it owns. Created and destroyed through World.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace sl {

class World;

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    World& world() const { return *world_; }
    uint64_t id() const { return id_; }
    const LifeToken& lifeToken() const { return life_; }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);
    bool destroyed() const { return dying_; }
    bool persistent() const { return persistent_; }

    // Transform. Local values are relative to the parent.
    Vec3 localPosition() const { return localPos_; }
    Quat localRotation() const { return localRot_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRot_.eulerAngles(); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }
    void setLocalScale(Vec3 s);
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    Vec3 lossyScale() const;
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    void rotate(Vec3 localEulerDeg) { setLocalRotation(localRot_ * Quat::euler(localEulerDeg)); }
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }
    void lookAt(Vec3 target, Vec3 up = Vec3::up());
    // Bumped whenever this object's transform is set by code; physics uses it to spot teleports.
    uint32_t transformVersion() const { return version_; }
    // The world's transform epoch (World::closeTransformEpoch) when this object last moved in
    // the world: its own transform was set, an ancestor's was, or it was re-parented. A reader
    // that last looked when the epoch closed at E has nothing new to see here while this is <= E.
    uint64_t movedStamp() const { return moved_; }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    GameObject* root();
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Child by name; "a/b/c" walks down. Inactive children are found too.
    GameObject* find(std::string_view path) const;
    // Path of names from the root ("/Canvas/Controls/Accelerator").
    std::string path() const;
    size_t siblingIndex() const;
    void setSiblingIndex(size_t i);
    // Moves under `p` (null for the scene root), keeping the world placement by default.
    void setParent(GameObject* p, bool keepWorldPlacement = true);
    void detach() { setParent(nullptr); }
    bool isChildOf(const GameObject* ancestor) const;

    // Components.
    template <class T, class... A>
    T* addComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        attach(std::move(c), typeid(T), detail::kindOf<T>());
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : comps_)
            if (auto* t = componentAs<T>(c.get()); t && !t->dying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : comps_)
            if (auto* t = componentAs<T>(c.get()); t && !t->dying_) out.push_back(t);
        return out;
    }
    // Searches this object and its descendants, depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (auto* ch : children_)
            if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : comps_)
            if (auto* t = componentAs<T>(c.get()); t && !t->dying_) out.push_back(t);
        for (auto* ch : children_) ch->getComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return comps_; }
    // Some component here overrides a trigger callback (enabled or not).
    bool hearsTriggers() const { return triggerHearers_ > 0; }
    Component* componentByClass(std::string_view className) const;
    // Removes a component at the end of the frame (onDisable now, onDestroy then).
    void destroyComponent(Component* c);

private:
    friend class World;
    GameObject(World& w, uint64_t id, std::string name);
    void attach(std::unique_ptr<Component> c, std::type_index type, const detail::ComponentKind& kind);
    void markChanged();
    void stampMoved(uint64_t epoch);
    void noteCached() const;
    void forgetWorldPlacement();
    void refreshHierarchyActive(bool parentActive);

    World* world_;
    uint64_t id_;
    LifeToken life_ = std::make_shared<bool>(true);
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool dying_ = false;
    bool persistent_ = false;
    Vec3 localPos_;
    Quat localRot_;
    Vec3 localScale_ = Vec3::one();
    uint32_t version_ = 0;
    uint64_t moved_ = 0;
    // The world position and rotation as last worked out, until this object or an ancestor moves.
    // `cachedBelow_` is set on every ancestor of an object holding a cached value, so forgetting
    // walks only where something is held.
    mutable Vec3 worldPos_;
    mutable Quat worldRot_;
    mutable bool posCached_ = false;
    mutable bool rotCached_ = false;
    mutable bool cachedBelow_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> comps_;
    uint32_t triggerHearers_ = 0;
};

}  // namespace sl
