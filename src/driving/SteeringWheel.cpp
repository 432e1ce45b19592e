#include "driving/SteeringWheel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/DebugLog.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiRect.h"

namespace sl {

namespace {
// Near the centre the angle swings wildly under a small finger movement, so it turns nothing.
constexpr float kDeadZonePixels = 20;
}  // namespace

float SteeringWheel::GetClampedValue() const { return wheelAngle / maximumSteeringAngle; }

float SteeringWheel::GetAngle() const { return wheelAngle; }

void SteeringWheel::onStart() {
    rectT = UI_Element->gameObject().getComponent<UiRect>();
    InitEventsSystem();
    UpdateRect();
}

void SteeringWheel::InitEventsSystem() {
    GameObject& element = UI_Element->gameObject();
    auto* events = element.getComponent<PointerEvents>();
    if (!events) events = element.addComponent<PointerEvents>();
    // The dispatcher may outlive the wheel (it sits on the image's object), so it holds a handle.
    Handle<SteeringWheel> self(this);
    events->add(PointerEventType::Down, [self](const PointerData& d) {
        if (self) self->PressEvent(d);
    });
    events->add(PointerEventType::Drag, [self](const PointerData& d) {
        if (self) self->DragEvent(d);
    });
    events->add(PointerEventType::Up, [self](const PointerData& d) {
        if (self) self->ReleaseEvent(d);
    });
}

void SteeringWheel::UpdateRect() {
    // Also reachable before the first frame (or on a wheel whose panel never showed): the
    // rectangle is then taken from the wheel's image here.
    if (!rectT && UI_Element) rectT = UI_Element->gameObject().getComponent<UiRect>();
    if (!rectT) {
        world().log().warn("SteeringWheel.UpdateRect ignored: the wheel has no image rectangle");
        return;
    }
    auto corners = rectT->worldCorners();
    Vec2 c0 = UiRect::worldToScreenPoint({corners[0].x, corners[0].y, 0});
    Vec2 c2 = UiRect::worldToScreenPoint({corners[2].x, corners[2].y, 0});
    const float x = c0.x;
    const float width = c2.x - c0.x;
    const float y = c2.y;
    const float height = c2.y - c0.y;
    centerPoint = {x + width * 0.5f, y - height * 0.5f};
}

float SteeringWheel::pointerAngle(Vec2 screen) const {
    const Vec2 d = screen - centerPoint;
    const float len = d.length();
    if (len < 1e-6f) return 0;
    // Angle to the screen's up direction (0, 1), unsigned.
    return std::acos(std::clamp(d.y / len, -1.0f, 1.0f)) * kRad2Deg;
}

void SteeringWheel::PressEvent(const PointerData& eventData) {
    wheelBeingHeld = true;
    wheelPrevAngle = pointerAngle(eventData.position);
}

// The pointer angle is unsigned, so the half of the wheel the finger is on tells which way a
// growing angle turns: clockwise on the right half, counter-clockwise on the left.
void SteeringWheel::DragEvent(const PointerData& eventData) {
    const float a = pointerAngle(eventData.position);
    if ((eventData.position - centerPoint).length() > kDeadZonePixels) {
        if (eventData.position.x > centerPoint.x)
            wheelAngle += a - wheelPrevAngle;
        else
            wheelAngle -= a - wheelPrevAngle;
    }
    wheelAngle = std::clamp(wheelAngle, -maximumSteeringAngle, maximumSteeringAngle);
    wheelPrevAngle = a;
}

void SteeringWheel::ReleaseEvent(const PointerData& eventData) {
    DragEvent(eventData);
    wheelBeingHeld = false;
}

void SteeringWheel::HoldAt(float value) {
    heldByKeys_ = true;
    wheelAngle = std::clamp(value, -1.0f, 1.0f) * maximumSteeringAngle;
}

void SteeringWheel::LetGo() { heldByKeys_ = false; }

void SteeringWheel::onFrame() {
    if (!wheelBeingHeld && !heldByKeys_ && wheelAngle != 0) {
        const float step = wheelReleasedSpeed * time().deltaTime;
        if (std::abs(step) > std::abs(wheelAngle))
            wheelAngle = 0;
        else if (wheelAngle > 0)
            wheelAngle -= step;
        else
            wheelAngle += step;
    }
    rectT->gameObject().setLocalEulerAngles({0, 0, -wheelAngle});
}

}  // namespace sl

using sl::SteeringWheel;

SL_REGISTER_CLASS(SteeringWheel) {
    c.op("InitEventsSystem", &SteeringWheel::InitEventsSystem);
    c.op("UpdateRect", &SteeringWheel::UpdateRect);
    c.check([](const SteeringWheel& w, std::vector<std::string>& out) {
        if (w.UI_Element && !w.UI_Element->gameObject().getComponent<sl::UiRect>())
            out.push_back("UI_Element has no interface rectangle");
    });
}
