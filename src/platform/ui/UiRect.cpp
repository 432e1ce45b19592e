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
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (Canvas* c = o->getComponent<Canvas>()) found = c;
    return found;
}

Vec2 UiRect::toScreen(Vec2 local) const {
    Vec3 p = gameObject().transformPoint({local.x, local.y, 0});
    if (Canvas* c = canvas()) p = c->gameObject().inverseTransformPoint(p);
    return Canvas::referenceToScreen(world(), {p.x, p.y});
}

const std::array<Vec2, 4>& UiRect::screenCorners() const {
    const GameObject& o = gameObject();
    if (!ui_) ui_ = world().service<UiSystem>();
    const Vec2 screen = ui_ ? ui_->screenSize() : Canvas::screenSize(world());
    const uint64_t stamp = o.movedStamp();
    Placed& p = placed_;
    if (p.valid && p.stamp == stamp && p.size.x == size_.x && p.size.y == size_.y && p.screen.x == screen.x &&
        p.screen.y == screen.y)
        return p.corners;
    const Vec2 h = size_ * 0.5f;
    const Vec2 local[4] = {{-h.x, -h.y}, {-h.x, h.y}, {h.x, h.y}, {h.x, -h.y}};
    for (int i = 0; i < 4; ++i) p.corners[size_t(i)] = toScreen(local[i]);
    p.stamp = stamp;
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
