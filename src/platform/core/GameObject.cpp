/*
 * Keeps objects in a tree with local placement, and works out world placement on demand. Changes
 * of placement or parent pass through markChanged, which stamps the subtree with the world's epoch
 * and drops its cached world values. Activation runs down the same tree: an object combines its
 * own flag with its parent's state, and the World updates its components. Components are owned
 * here, while parents and children are linked by plain pointers.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace sl {

GameObject::GameObject(World& w, uint64_t id, std::string name)
    : world_(&w), id_(id), name_(std::move(name)), moved_(w.transformEpoch_) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool on) {
    if (activeSelf_ == on || dying_) return;
    activeSelf_ = on;
    // A root has no parent to hold it back, so it counts as having an active one.
    refreshHierarchyActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshHierarchyActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !dying_;
    if (now == activeInHierarchy_) return;
    // Stored before any callback runs, so a nested setActive compares against the new state.
    activeInHierarchy_ = now;
    if (now) {
        world_->awaken(*this);
    } else {
        // Indexed, because a callback may attach a component and reallocate the list.
        for (size_t i = 0; i < comps_.size(); ++i) {
            world_->refreshLive(*comps_[i]);
            world_->stopRoutines(comps_[i].get());
        }
    }
    // A callback above may have re-parented or deactivated things; walk what is there now.
    std::vector<GameObject*> kids = children_;
    for (GameObject* c : kids)
        if (c->parent_ == this) c->refreshHierarchyActive(activeInHierarchy_);
}

void GameObject::markChanged() {
    ++version_;
    stampMoved(world_->transformEpoch_);
    forgetWorldPlacement();
}

void GameObject::noteCached() const {
    // Marks the way up to the root so a later change above can find this cache. An object already
    // marked has marked ancestors, so the climb stops there.
    for (const GameObject* o = this; o && !o->cachedBelow_; o = o->parent_) o->cachedBelow_ = true;
}

void GameObject::forgetWorldPlacement() {
    // No mark means nothing in this subtree is cached, so the walk can skip it.
    if (!cachedBelow_) return;
    cachedBelow_ = posCached_ = rotCached_ = false;
    for (GameObject* c : children_) c->forgetWorldPlacement();
}

// Every stamp below an object is at least the object's own, so a subtree already stamped in
// this epoch is stamped throughout and the walk stops there: moving an object many times
// between two reads costs one walk of its subtree.
void GameObject::stampMoved(uint64_t epoch) {
    if (moved_ == epoch) return;
    moved_ = epoch;
    for (GameObject* c : children_) c->stampMoved(epoch);
}

void GameObject::setLocalPosition(Vec3 p) {
    localPos_ = p;
    markChanged();
}
void GameObject::setLocalRotation(Quat q) {
    localRot_ = q.normalized();
    markChanged();
}
void GameObject::setLocalScale(Vec3 s) {
    localScale_ = s;
    markChanged();
}

Vec3 GameObject::transformPoint(Vec3 local) const {
    // Scale, then rotation, then offset: with scale 2 and position (10,0,0), unrotated, the point
    // (1,0,0) becomes (12,0,0). The inverse undoes these in reverse order.
    Vec3 inParent = localPos_ + localRot_ * scaleBy(localScale_, local);
    return parent_ ? parent_->transformPoint(inParent) : inParent;
}

Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
    Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
    Vec3 p = localRot_.inverse() * (inParent - localPos_);
    // An axis flattened by zero scale cannot be recovered, so it yields 0 instead of infinity.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

Vec3 GameObject::position() const {
    if (!parent_) return localPos_;
    if (!posCached_) {
        worldPos_ = parent_->transformPoint(localPos_);
        posCached_ = true;
        noteCached();
    }
    return worldPos_;
}

Quat GameObject::rotation() const {
    if (!parent_) return localRot_;
    if (!rotCached_) {
        worldRot_ = parent_->rotation() * localRot_;
        rotCached_ = true;
        noteCached();
    }
    return worldRot_;
}

// Multiplies axis by axis and ignores rotations between the levels.
Vec3 GameObject::lossyScale() const { return parent_ ? scaleBy(parent_->lossyScale(), localScale_) : localScale_; }

void GameObject::setPosition(Vec3 world) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(world) : world); }

void GameObject::setRotation(Quat world) { setLocalRotation(parent_ ? parent_->rotation().inverse() * world : world); }

void GameObject::lookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // A target within about a millionth of a unit gives no direction, so the rotation is kept.
    if (d.sqrLength() > 1e-12f) setRotation(Quat::lookRotation(d, up));
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

GameObject* GameObject::find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        // The first child of that name is followed without backtracking, even if only a later
        // namesake holds the rest of the path.
        for (GameObject* c : cur->children_)
            if (c->name_ == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // An empty path gives null, not the object itself.
    return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

std::string GameObject::path() const {
    std::string p = parent_ ? parent_->path() : std::string();
    return p + "/" + name_;
}

size_t GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return size_t(it - list.begin());
}

void GameObject::setSiblingIndex(size_t i) {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The index counts after removal: in A, B, C, moving A to 1 gives B, A, C. Larger values mean
    // the end.
    i = std::min(i, list.size());
    list.insert(list.begin() + long(i), this);
}

bool GameObject::isChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void GameObject::setParent(GameObject* p, bool keepWorldPlacement) {
    // Moving under itself or a descendant would close a loop, and walks up the parents would never
    // finish.
    if (p == parent_ || p == this || (p && p->isChildOf(this))) return;
    // World placement must be read while the old parent is still linked.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    auto& from = parent_ ? parent_->children_ : world_->roots_;
    std::erase(from, this);
    parent_ = p;
    (p ? p->children_ : world_->roots_).push_back(this);
    if (p) persistent_ = false;
    if (keepWorldPlacement) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = p ? p->lossyScale() : Vec3::one();
        // World scale 6 under a parent of scale 2 becomes local 3; where the parent's axis is
        // zero, the world value is taken as it is.
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        setLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
    }
    // Needed even when local values are kept, since cached world values still describe the old
    // parent.
    markChanged();
    // Comes last because it can run callbacks, which should find the links and placement complete.
    refreshHierarchyActive(p ? p->activeInHierarchy_ : true);
}

void GameObject::attach(std::unique_ptr<Component> c, std::type_index type, const detail::ComponentKind& kind) {
    Component* raw = c.get();
    raw->kind_ = &kind;
    raw->go_ = this;
    raw->world_ = world_;
    // The back pointers and class info are in place before registration and onCreate, which may
    // rely on them.
    raw->info_ = Reflection::find(type);
    if (kind.callbacks & detail::kOnTrigger) ++triggerHearers_;
    comps_.push_back(std::move(c));
    world_->registerComponent(raw);
    // During a build or under an inactive object, onCreate is left for later; otherwise it runs
    // before refreshLive can enable the component.
    if (activeInHierarchy_ && !world_->building()) {
        raw->created_ = true;
        raw->onCreate();
        world_->refreshLive(*raw);
    }
}

Component* GameObject::componentByClass(std::string_view className) const {
    // Matches the registered name exactly, so asking for a base class does not find a derived one.
    for (auto& c : comps_)
        if (!c->dying_ && c->className() == className) return c.get();
    return nullptr;
}

void GameObject::destroyComponent(Component* c) {
    if (!c || c->dying_ || c->go_ != this) return;
    // Set first, so callbacks from refreshLive already see the component as destroyed and a second
    // request returns early. The object stays in comps_ while it waits in the pending list.
    c->dying_ = true;
    world_->refreshLive(*c);
    world_->stopRoutines(c);
    world_->cancelDelayedCalls(c, {});
    world_->pendingComponentDestroy_.push_back(c);
}

}  // namespace sl
