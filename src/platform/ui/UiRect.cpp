/*
 * Maps a rectangle to the screen and tells where a screen point falls in it. toScreen carries a
 * local point through the object's transform to world space, then into the outermost canvas's
 * space, and last from reference to screen coordinates. The corners and the centre both go through
 * it, and the point tests start from the corners, so a turn or stretch of a parent needs no
 * handling of its own.
 */
#include "platform/ui/UiRect.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Canvas.h"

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

Vec2 UiRect::toScreen(Vec2 local) const {
    Vec3 p = gameObject().transformPoint({local.x, local.y, 0});
    if (Canvas* c = canvas()) p = c->gameObject().inverseTransformPoint(p);
    return Canvas::referenceToScreen(world(), {p.x, p.y});
}

std::array<Vec3, 4> UiRect::worldCorners() const {
    const Vec2 h = size_ * 0.5f;
    const Vec2 local[4] = {{-h.x, -h.y}, {-h.x, h.y}, {h.x, h.y}, {h.x, -h.y}};
    std::array<Vec3, 4> out;
    for (int i = 0; i < 4; ++i) {
        Vec2 s = toScreen(local[i]);
        out[size_t(i)] = {s.x, s.y, 0};
    }
    return out;
}

Vec2 UiRect::screenCenter() const { return toScreen({0, 0}); }

std::optional<Vec2> UiRect::normalizedPoint(Vec2 screen) const {
    auto c = worldCorners();
    const Vec2 origin = worldToScreenPoint(c[0]);
    const Vec2 ex = worldToScreenPoint(c[3]) - origin;
    const Vec2 ey = worldToScreenPoint(c[1]) - origin;
    // Solves screen = origin + u * ex + v * ey by Cramer's rule. With origin (100, 100), ex (200,
    // 0) and ey (0, 50), det is 10000 and the point (150, 125) gives (0.25, 0.5).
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
