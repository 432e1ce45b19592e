/*
 * Turns each frame's pointer changes into calls on buttons, sliders and pointer-event components.
 * onInput() walks the queued events in order; a down is hit-tested against the canvases from the
 * top one back, and the nearest element with handlers is remembered in presses_ under the
 * pointer's id. Moves and ups are looked up there and not hit-tested again, except that a click
 * asks whether the pointer still reaches the same element. Keys and other non-pointers enter
 * through pressControl() and releaseControl(), which share fingerDown() and fingerUp() with
 * touches but leave presses_ alone. Drawing order and hit order come from the same canvas list, so
 * what is seen on top is what takes the touch.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <memory>

#include "platform/device/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiRect.h"

namespace sl {

namespace {

template <class T>
bool hasLive(const GameObject& o) {
    for (T* c : o.getComponents<T>())
        if (c->isActiveAndEnabled()) return true;
    return false;
}

bool hasHandlers(const GameObject& o) { return hasLive<Button>(o) || hasLive<Slider>(o) || hasLive<PointerEvents>(o); }

// Asked again between handler calls, since any handler may deactivate or destroy the object.
bool usable(const GameObject* o) { return o && o->activeInHierarchy() && !o->destroyed(); }

// Sibling indices from the scene root down to `o`: hierarchy order is their lexical order.
std::vector<size_t> hierarchyKey(const GameObject& o) {
    std::vector<size_t> key;
    for (const GameObject* p = &o; p; p = p->parent()) key.push_back(p->siblingIndex());
    // The walk goes from the object upwards, so the indices come out leaf first. An object that is
    // child 2 of the root with index 0 collects {2, 0}, which is turned into {0, 2}.
    std::reverse(key.begin(), key.end());
    return key;
}

// A parent is listed before its children, so children draw over it. An inactive object cuts off
// its whole subtree.
void collect(GameObject& o, std::vector<GameObject*>& out) {
    if (!o.activeInHierarchy()) return;
    out.push_back(&o);
    for (GameObject* c : o.children()) collect(*c, out);
}

// Calls `fn` on each live component of type T on `o`, stopping if a handler takes `o` away.
template <class T, class F>
void each(GameObject& o, F fn) {
    for (T* c : o.getComponents<T>()) {
        if (!usable(&o)) return;
        if (c->isActiveAndEnabled()) fn(*c);
    }
}

}  // namespace

UiSystem& UiSystem::install(World& w) {
    if (UiSystem* ui = w.service<UiSystem>()) return *ui;
    InputState& input = InputSystem::install(w);
    return *w.addService(std::make_unique<UiSystem>(w, input));
}

// Each side is kept at 1 or more, so a zero or negative size never gets in.
void UiSystem::setScreenSize(Vec2 pixels) { screen_ = {std::max(1.0f, pixels.x), std::max(1.0f, pixels.y)}; }

void UiSystem::setSafeInsets(SafeInsets insets) {
    // Negative, NaN and huge values (1e6 and up) all become 0; NaN fails the first comparison.
    auto clean = [](float v) { return v > 0 && v < 1e6f ? v : 0.0f; };
    const SafeInsets s{clean(insets.left), clean(insets.right), clean(insets.bottom), clean(insets.top)};
    // Unchanged insets return before layoutChanged(), so rectangles keep their placed corners when
    // the same values are set every frame.
    if (s.left == safe_.left && s.right == safe_.right && s.bottom == safe_.bottom && s.top == safe_.top) return;
    safe_ = s;
    UiRect::layoutChanged();
}

// Needs a live rectangle even when handlers are present; receiverFor() does not, so a parent
// without one can still receive a touch that hit its child.
bool UiSystem::takesTouches(const GameObject& o) {
    if (!hasLive<UiRect>(o)) return false;
    if (hasHandlers(o)) return true;
    for (Image* img : o.getComponents<Image>())
        if (img->isActiveAndEnabled() && img->raycastTarget) return true;
    return false;
}

GameObject* UiSystem::receiverFor(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent()) {
        if (hasHandlers(*o)) return o;
    }
    // A hit without a receiver still ends the search: a plain raycast-target image swallows the
    // touch, and nothing behind it is tried.
    return nullptr;
}

std::vector<Canvas*> UiSystem::canvasesInDrawOrder() const {
    struct Entry {
        Canvas* canvas;
        std::vector<size_t> key;
    };
    std::vector<Entry> list;
    for (Canvas* c : world_.findComponents<Canvas>()) {
        bool nested = false;
        // A canvas below another one is left out, because its objects are already reached through
        // the outer canvas and would otherwise be listed twice.
        for (GameObject* p = c->gameObject().parent(); p && !nested; p = p->parent())
            nested = p->getComponent<Canvas>() != nullptr;
        if (!nested) list.push_back({c, hierarchyKey(c->gameObject())});
    }
    // sortOrder decides first, the hierarchy only on a tie: with equal orders, key {0, 2} draws
    // before {1}, which therefore lies on top.
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
        return a.key < b.key;
    });
    std::vector<Canvas*> out;
    for (auto& e : list) out.push_back(e.canvas);
    return out;
}

std::vector<GameObject*> UiSystem::drawOrder() const {
    std::vector<GameObject*> out;
    for (Canvas* c : canvasesInDrawOrder()) collect(c->gameObject(), out);
    return out;
}

namespace {
// The topmost object under `o` (itself included) that takes a touch at `screen`: drawOrder() read
// from its end, walked without listing it, and left where the first one is found.
GameObject* topHit(GameObject& o, Vec2 screen) {
    if (!o.activeInHierarchy()) return nullptr;
    const auto& kids = o.children();
    // Children are tried last to first and before the object itself, the reverse of collect().
    // They are tried even when the point is outside the parent's rectangle, so a child sticking
    // out can be hit.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (GameObject* hit = topHit(**it, screen)) return hit;
    // The point first: it is the cheap test, and most rectangles are nowhere near it.
    const UiRect* rect = o.getComponent<UiRect>();
    return rect && rect->containsScreenPoint(screen) && UiSystem::takesTouches(o) ? &o : nullptr;
}
}  // namespace

GameObject* UiSystem::hitTest(Vec2 screen) const {
    const std::vector<Canvas*> canvases = canvasesInDrawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (GameObject* hit = topHit((*it)->gameObject(), screen)) return hit;
    return nullptr;
}

// The checks run from the most basic to the hit test, and the first that fails gives the reason.
PressCheck UiSystem::checkPress(const GameObject* target) const {
    PressCheck r;
    if (!target || target->destroyed()) {
        r.reason = "is gone";
        return r;
    }
    if (!target->activeInHierarchy()) {
        r.reason = "is inactive";
        return r;
    }
    if (blocked()) {
        r.reason = "is covered by a full-screen ad";
        return r;
    }
    const UiRect* rect = target->getComponent<UiRect>();
    if (!rect) {
        r.reason = "has no interface rectangle";
        return r;
    }
    const Canvas* canvas = rect->canvas();
    if (!canvas || !canvas->isActiveAndEnabled()) {
        r.reason = "is not on an active canvas";
        return r;
    }
    const Vec2 centre = rect->screenCenter();
    if (centre.x < 0 || centre.y < 0 || centre.x > screen_.x || centre.y > screen_.y) {
        r.reason = "is off screen";
        return r;
    }
    r.hit = hitTest(centre);
    r.receiver = receiverFor(r.hit);
    if (!r.hit) {
        r.reason = "does not take touches";
        return r;
    }
    // A hit on the target's own descendant counts, as does a hit whose handlers are the target's:
    // pressing a button's icon passes for the button.
    r.ok = r.hit == target || r.hit->isChildOf(target) || r.receiver == target;
    if (!r.ok) r.reason = "is covered by " + r.hit->path();
    return r;
}

void UiSystem::onInput(World&) {
    // The frame's events are dropped while blocked, so a finger that went down then has no press
    // when the blocker lifts, and its later moves and ups do nothing.
    if (blocked()) {
        releaseAll();
        return;
    }
    // Handlers only queue new input, so this frame's list stays put while it is walked.
    for (const PointerEvent& e : input_.pointerEvents()) {
        switch (e.phase) {
            case PointerPhase::Down: down(e.id, e.position); break;
            case PointerPhase::Move: move(e.id, e.position); break;
            case PointerPhase::Up: up(e.id, e.position, true); break;
        }
    }
}

namespace {
// Marks the pointer being delivered for as long as its handlers run; nested deliveries (a handler
// that releases every press) put the outer one back.
struct Delivering {
    // The old values are copied in the initialisers, before the body overwrites what the
    // references point to.
    Delivering(int& id, GameObject*& to, int now, GameObject* target) : id_(id), to_(to), oldId_(id), oldTo_(to) {
        id_ = now;
        to_ = target;
    }
    ~Delivering() {
        id_ = oldId_;
        to_ = oldTo_;
    }
    Delivering(const Delivering&) = delete;
    Delivering& operator=(const Delivering&) = delete;
    int& id_;
    GameObject*& to_;
    int oldId_;
    GameObject* oldTo_;
};
}  // namespace

void UiSystem::down(int id, Vec2 pos) {
    // A second down without an up means the up was lost: end the first press quietly.
    if (presses_.count(id)) up(id, pos, false);
    GameObject* receiver = receiverFor(hitTest(pos));
    // No press is stored, so this pointer's moves and up are ignored until its next down.
    if (!receiver) return;
    presses_[id] = {receiver, pos, pos};
    const PointerData data{id, pos, {}, pos, receiver};
    const Delivering mark(delivering_, deliveringTo_, id, receiver);
    fingerDown(*receiver, data);
}

void UiSystem::move(int id, Vec2 pos) {
    auto it = presses_.find(id);
    if (it == presses_.end()) return;
    Press& p = it->second;
    // The delta is taken before p.last moves on: from (100, 50) to (104, 50) it is (4, 0).
    const PointerData data{id, pos, pos - p.last, p.pressPosition, p.receiver.get()};
    if (pos == p.last) return;
    // Updated even if the receiver is inactive, so a drag that resumes later does not jump by the
    // distance covered meanwhile.
    p.last = pos;
    GameObject* receiver = p.receiver.get();
    if (!usable(receiver)) return;
    each<PointerEvents>(*receiver, [&](PointerEvents& pe) { pe.dispatch(PointerEventType::Drag, data); });
    each<Slider>(*receiver, [&](Slider& s) { s.pointerAt(data); });
}

void UiSystem::up(int id, Vec2 pos, bool mayClick) {
    auto it = presses_.find(id);
    if (it == presses_.end()) return;
    const Press p = it->second;
    // Copied and erased before any handler runs, so a nested release cannot deliver the same up
    // twice, and the press ends even when its receiver is gone.
    presses_.erase(it);
    GameObject* receiver = p.receiver.get();
    if (!usable(receiver)) return;
    const PointerData data{id, pos, pos - p.last, p.pressPosition, receiver};
    const Delivering mark(delivering_, deliveringTo_, id, receiver);
    fingerUp(*receiver, data, mayClick, true);
}

void UiSystem::fingerDown(GameObject& receiver, const PointerData& data) {
    each<PointerEvents>(receiver, [&](PointerEvents& p) { p.dispatch(PointerEventType::Down, data); });
    each<Button>(receiver, [](Button& b) { b.press(); });
    each<Slider>(receiver, [&](Slider& s) { s.pointerAt(data); });
}

void UiSystem::fingerUp(GameObject& receiver, const PointerData& data, bool mayClick, bool underPointer) const {
    each<PointerEvents>(receiver, [&](PointerEvents& pe) { pe.dispatch(PointerEventType::Up, data); });
    each<Button>(receiver, [](Button& b) { b.release(); });
    each<Slider>(receiver, [](Slider& s) { s.release(); });
    if (!mayClick || !usable(&receiver)) return;
    // Tested after the release handlers, which may have moved or covered things; a finger that
    // slid off gets its release but no click.
    if (underPointer && receiverFor(hitTest(data.position)) != &receiver) return;
    each<Button>(receiver, [](Button& b) { b.click(); });
}

namespace {
PointerData atCentre(GameObject& o) {
    PointerData d;
    // The id -1 matches deliveringPointer() when no pointer is being delivered.
    d.pointerId = -1;
    if (const UiRect* r = o.getComponent<UiRect>()) d.position = d.pressPosition = r->screenCenter();
    d.target = &o;
    return d;
}
}  // namespace

// Nothing is stored in presses_, so releaseAll() does not end such a press; it lasts until
// releaseControl() is called.
void UiSystem::pressControl(GameObject& control) {
    if (usable(&control)) fingerDown(control, atCentre(control));
}

void UiSystem::releaseControl(GameObject& control, bool click) {
    if (usable(&control)) fingerUp(control, atCentre(control), click, false);
}

void UiSystem::releaseAll() {
    // Each up() erases its entry, which ends the loop. The first entry is fetched afresh every
    // time because handlers run in between.
    while (!presses_.empty()) {
        auto it = presses_.begin();
        up(it->first, it->second.last, false);
    }
}

}  // namespace sl
