#pragma once
// The root of an interface. Its content is laid out in reference pixels (1280 x 720) around the
// canvas object's origin, with y up; on screen the reference area is scaled uniformly to fit the
// window and centred in it. A window of another shape has room beyond it at two sides: anchored
// rectangles (UiRect) keep to the window's edges or stretch into that room.
//
// Canvases are drawn in order of `sortOrder`, then in hierarchy order; within a canvas, parents
// before children and children in order. What is drawn last is on top. A canvas under another
// canvas is part of that one.

#include "platform/core/Component.h"
#include "platform/device/InputState.h"

namespace sl {

class Canvas : public Component {
public:
    static constexpr float kReferenceWidth = 1280;
    static constexpr float kReferenceHeight = 720;

    ~Canvas() override;

    SL_FIELD(int, sortOrder) = 0;

    // The window size the app set on the UiSystem, 1280 x 720 without one.
    static Vec2 screenSize(const World& w);
    static float scaleFactor(Vec2 screen);
    static Vec2 referenceToScreen(const World& w, Vec2 reference);
    static Vec2 screenToReference(const World& w, Vec2 screen);
};

}  // namespace sl
