#pragma once
// An interface rectangle. Its centre is the object's local position (x, y in reference pixels,
// relative to the parent's centre, or to the canvas centre for a direct child of the canvas);
// the object's local scale and rotation about z turn and stretch it and everything under it.
//
// "World space" of an overlay interface is the screen: worldCorners() are screen points with
// z = 0, so worldToScreenPoint only drops z.

#include <array>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/device/InputState.h"

namespace sl {

class Canvas;
class UiSystem;

class UiRect : public Component {
public:
    UiRect() = default;
    explicit UiRect(Vec2 size) : size_(size) {}
    ~UiRect() override;

    Vec2 position() const;
    void setPosition(Vec2 centre);
    Vec2 size() const { return size_; }
    void setSize(Vec2 s) { size_ = s; }

    // The outermost canvas this rectangle is drawn on; null when it is on none.
    Canvas* canvas() const;

    // Bottom-left, top-left, top-right, bottom-right of the unturned rectangle, on screen.
    std::array<Vec3, 4> worldCorners() const;
    Vec2 screenCenter() const;
    // Edges count as inside.
    bool containsScreenPoint(Vec2 screen) const;
    // Where a screen point lies in the rectangle: (0, 0) bottom-left, (1, 1) top-right, values
    // outside 0..1 beyond the edges. Empty for a rectangle squashed to a line.
    std::optional<Vec2> normalizedPoint(Vec2 screen) const;

    static Vec2 worldToScreenPoint(Vec3 world) { return {world.x, world.y}; }

private:
    Vec2 toScreen(Vec2 local) const;
    // worldCorners() as screen points, worked out again only once the object (or anything above
    // it) has moved, its size or the screen's has changed: a press is tested against every
    // rectangle on screen, and most of them stand still.
    const std::array<Vec2, 4>& screenCorners() const;

    Vec2 size_{100, 100};
    struct Placed {
        std::array<Vec2, 4> corners;
        uint64_t stamp = 0;
        Vec2 size, screen;
        bool valid = false;
    };
    mutable Placed placed_;
    // The world's interface service, once there is one: looked up by type only until then.
    mutable const UiSystem* ui_ = nullptr;
};

}  // namespace sl
