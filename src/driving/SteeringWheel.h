#pragma once
// The on-screen wheel of wheel steering: turned by dragging a finger around its centre, springs
// back to straight ahead when let go, and reports its angle as a steering value.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/device/InputState.h"
#include "platform/ui/PointerData.h"

namespace sl {

class Image;
class UiRect;

class SteeringWheel : public Component {
public:
    // The wheel image that is touched and turned.
    SL_FIELD(Handle<Image>, UI_Element);

private:
    SL_FIELD(Handle<UiRect>, rectT, optional());
    // Screen pixels; fixed when the widget starts.
    Vec2 centerPoint;

public:
    // Largest wheel angle either way, degrees.
    SL_FIELD(float, maximumSteeringAngle) = 50;
    // Return-to-centre speed, degrees per second of game time.
    SL_FIELD(float, wheelReleasedSpeed) = 200;

private:
    // Degrees, positive clockwise (steering right).
    SL_FIELD(float, wheelAngle) = 0;
    // Pointer angle at the previous pointer event.
    SL_FIELD(float, wheelPrevAngle) = 0;
    SL_FIELD(bool, wheelBeingHeld) = false;
    bool heldByKeys_ = false;

public:
    // -1 full left .. +1 full right.
    float GetClampedValue() const;
    float GetAngle() const;

    void InitEventsSystem();
    void UpdateRect();
    void PressEvent(const PointerData& eventData);
    void DragEvent(const PointerData& eventData);
    void ReleaseEvent(const PointerData& eventData);
    // The keyboard steers through the wheel: while its keys are held the wheel stands at `value`
    // (-1..1) of full lock, so the player sees the steering; let go, it springs back as from a
    // finger.
    void HoldAt(float value);
    void LetGo();

    void onStart() override;
    void onFrame() override;

private:
    float pointerAngle(Vec2 screen) const;
};

}  // namespace sl
