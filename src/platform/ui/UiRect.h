#pragma once
// An interface rectangle. Its centre is the object's local position (x, y in reference pixels,
// relative to the parent's centre, or to the canvas centre for a direct child of the canvas);
// the object's local scale and rotation about z turn and stretch it and everything under it.
//
// Anchors tie a rectangle to its parent's edges: along each axis it keeps to the centre (the
// default), keeps its distance from the low (left, bottom) or high (right, top) edge, or stretches
// with the parent. A canvas's own children are anchored to the real screen: its edges, less the
// safe area the UiSystem was told of, for the edge anchors; the whole screen for stretching. So a
// HUD item hugs its corner and a background fills the screen at any aspect, while what keeps to
// the centre sits in the reference area fitted to the screen's smaller side.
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

enum class Anchor : uint8_t { Centre, Low, High, Stretch };

class UiRect : public Component {
public:
    UiRect() = default;
    explicit UiRect(Vec2 size) : size_(size) {}
    ~UiRect() override;

    Vec2 position() const;
    void setPosition(Vec2 centre);
    Vec2 size() const { return size_; }
    void setSize(Vec2 s);
    Anchor anchorX() const { return anchorX_; }
    Anchor anchorY() const { return anchorY_; }
    void setAnchors(Anchor x, Anchor y);
    // The size as laid out on the present screen, in the parent's units: size() grown along a
    // stretched axis by what the parent grew.
    Vec2 layoutSize() const;
    // Where the anchors move the rectangle's centre from position(), in the parent's units.
    Vec2 anchorShift() const;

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

    // Counts changes that move rectangles without moving objects: a size, an anchor or the
    // screen's safe area set anew. Placed corners are kept only while it stands still.
    static uint64_t layoutStamp();
    static void layoutChanged();

private:
    Vec2 toScreen(Vec2 local) const;
    // How much larger than its size() the rectangle is laid out along each axis.
    Vec2 growth() const;
    // What the frame the anchors refer to (the parent rectangle or the screen) grew by, and the
    // insets its edges are taken in by (the safe area, for the screen), in the parent's units.
    void frame(Vec2& grown, Vec2& lowInset, Vec2& highInset) const;
    // worldCorners() as screen points, worked out again only once the object (or anything above
    // it) has moved, its size or the screen's has changed: a press is tested against every
    // rectangle on screen, and most of them stand still.
    const std::array<Vec2, 4>& screenCorners() const;

    Vec2 size_{100, 100};
    Anchor anchorX_ = Anchor::Centre, anchorY_ = Anchor::Centre;
    struct Placed {
        std::array<Vec2, 4> corners;
        uint64_t stamp = 0, layout = 0;
        Vec2 size, screen;
        bool valid = false;
    };
    mutable Placed placed_;
    // The world's interface service, once there is one: looked up by type only until then.
    mutable const UiSystem* ui_ = nullptr;
};

}  // namespace sl
