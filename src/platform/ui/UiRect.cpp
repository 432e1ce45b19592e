#include "platform/ui/UiRect.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace sl {

SL_REGISTER_CLASS(UiRect) {}

UiRect::~UiRect() = default;

Vec2 UiRect::position() const {
    Vec3 p = gameObject().localPosition();
    return {p.x, p.y};
}

void UiRect::setPosition(Vec2 centre) {
    Vec3 p = gameObject().localPosition();
    gameObject().setLocalPosition({centre.x, centre.y, p.z});
}

Canvas* UiRect::canvas() const {
    Canvas* found = nullptr;
    // The walk goes on to the root, so with nested canvases the last one found, the outermost,
    // wins.
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (Canvas* c = o->getComponent<Canvas>()) found = c;
    return found;
}

namespace {

uint64_t& layoutCounter() {
    static uint64_t n = 1;
    return n;
}

// Along one axis: the centre's shift and the growth the anchor gives a rectangle in a frame that
// grew by `grown` and whose edges are taken in by `low` and `high`.
void along(Anchor a, float grown, float low, float high, float& shift, float& growth) {
    shift = 0;
    growth = 0;
    switch (a) {
        case Anchor::Centre: break;
        case Anchor::Low: shift = -grown * 0.5f + low; break;
        case Anchor::High: shift = grown * 0.5f - high; break;
        case Anchor::Stretch: growth = grown; break;
    }
}

}  // namespace

uint64_t UiRect::layoutStamp() { return layoutCounter(); }
void UiRect::layoutChanged() { ++layoutCounter(); }

// Children are placed from the centre and grow only by what this rectangle grew, so a new size
// moves none of them.
void UiRect::setSize(Vec2 s) { size_ = s; }

void UiRect::setAnchors(Anchor x, Anchor y) {
    if (x == anchorX_ && y == anchorY_) return;
    anchorX_ = x;
    anchorY_ = y;
    layoutChanged();
}

void UiRect::frame(Vec2& grown, Vec2& lowInset, Vec2& highInset) const {
    lowInset = highInset = {0, 0};
    const GameObject* p = gameObject().parent();
    const UiRect* parent = p && !p->getComponent<Canvas>() ? p->getComponent<UiRect>() : nullptr;
    if (parent) {
        grown = parent->growth();
        // A parent stretched along an axis passes on its own frame's insets there: the controls
        // of a full-screen layer still keep clear of a notch.
        if (parent->anchorX_ == Anchor::Stretch || parent->anchorY_ == Anchor::Stretch) {
            Vec2 g, low, high;
            parent->frame(g, low, high);
            if (parent->anchorX_ == Anchor::Stretch) {
                lowInset.x = low.x;
                highInset.x = high.x;
            }
            if (parent->anchorY_ == Anchor::Stretch) {
                lowInset.y = low.y;
                highInset.y = high.y;
            }
        }
        return;
    }
    // The screen, in reference pixels.
    const World& w = world();
    const Vec2 screen = Canvas::screenSize(w);
    const float s = Canvas::scaleFactor(screen);
    if (s <= 0) {
        grown = {0, 0};
        return;
    }
    grown = {screen.x / s - Canvas::kReferenceWidth, screen.y / s - Canvas::kReferenceHeight};
    if (const UiSystem* ui = w.service<UiSystem>()) {
        const UiSystem::SafeInsets safe = ui->safeInsets();
        lowInset = {safe.left / s, safe.bottom / s};
        highInset = {safe.right / s, safe.top / s};
    }
}

Vec2 UiRect::growth() const {
    if (anchorX_ != Anchor::Stretch && anchorY_ != Anchor::Stretch) return {0, 0};
    Vec2 grown, low, high, shift, out;
    frame(grown, low, high);
    along(anchorX_, grown.x, low.x, high.x, shift.x, out.x);
    along(anchorY_, grown.y, low.y, high.y, shift.y, out.y);
    return out;
}

Vec2 UiRect::layoutSize() const { return size_ + growth(); }

Vec2 UiRect::anchorShift() const {
    if (anchorX_ == Anchor::Centre && anchorY_ == Anchor::Centre) return {0, 0};
    Vec2 grown, low, high, out, growth;
    frame(grown, low, high);
    along(anchorX_, grown.x, low.x, high.x, out.x, growth.x);
    along(anchorY_, grown.y, low.y, high.y, out.y, growth.y);
    return out;
}

Vec2 UiRect::toScreen(Vec2 local) const {
    // Up the hierarchy to the outermost canvas, each object's own transform and its anchors' shift.
    const GameObject* top = nullptr;
    if (Canvas* c = canvas()) top = &c->gameObject();
    Vec3 p{local.x, local.y, 0};
    for (const GameObject* o = &gameObject(); o && o != top; o = o->parent()) {
        const Vec3 s = o->localScale();
        p = o->localPosition() + o->localRotation() * Vec3{p.x * s.x, p.y * s.y, p.z * s.z};
        if (const UiRect* r = o->getComponent<UiRect>()) {
            const Vec2 shift = r->anchorShift();
            p.x += shift.x;
            p.y += shift.y;
        }
    }
    return Canvas::referenceToScreen(world(), {p.x, p.y});
}

const std::array<Vec2, 4>& UiRect::screenCorners() const {
    const GameObject& o = gameObject();
    if (!ui_) ui_ = world().service<UiSystem>();
    const Vec2 screen = ui_ ? ui_->screenSize() : Canvas::screenSize(world());
    const uint64_t stamp = o.movedStamp();
    const uint64_t layout = layoutStamp();
    Placed& p = placed_;
    if (p.valid && p.stamp == stamp && p.layout == layout && p.size.x == size_.x && p.size.y == size_.y &&
        p.screen.x == screen.x && p.screen.y == screen.y)
        return p.corners;
    const Vec2 h = layoutSize() * 0.5f;
    const Vec2 local[4] = {{-h.x, -h.y}, {-h.x, h.y}, {h.x, h.y}, {h.x, -h.y}};
    for (int i = 0; i < 4; ++i) p.corners[size_t(i)] = toScreen(local[i]);
    p.stamp = stamp;
    p.layout = layout;
    p.size = size_;
    p.screen = screen;
    // A move later in the epoch the object was last stamped in would leave the stamp as it is:
    // only corners worked out from an earlier stamp are kept.
    p.valid = stamp < world().openTransformEpoch();
    return p.corners;
}

std::array<Vec3, 4> UiRect::worldCorners() const {
    const std::array<Vec2, 4>& c = screenCorners();
    std::array<Vec3, 4> out;
    for (size_t i = 0; i < 4; ++i) out[i] = {c[i].x, c[i].y, 0};
    return out;
}

Vec2 UiRect::screenCenter() const { return toScreen({0, 0}); }

std::optional<Vec2> UiRect::normalizedPoint(Vec2 screen) const {
    const std::array<Vec2, 4>& c = screenCorners();
    const Vec2 origin = c[0];
    const Vec2 ex = c[3] - origin;
    const Vec2 ey = c[1] - origin;
    const float det = ex.x * ey.y - ex.y * ey.x;
    if (std::fabs(det) < 1e-9f) return std::nullopt;
    const Vec2 d = screen - origin;
    return Vec2{(d.x * ey.y - d.y * ey.x) / det, (ex.x * d.y - ex.y * d.x) / det};
}

bool UiRect::containsScreenPoint(Vec2 screen) const {
    // A little slack so a point exactly on an edge stays inside despite rounding.
    constexpr float kSlack = 1e-5f;
    auto n = normalizedPoint(screen);
    return n && n->x >= -kSlack && n->x <= 1 + kSlack && n->y >= -kSlack && n->y <= 1 + kSlack;
}

}  // namespace sl
