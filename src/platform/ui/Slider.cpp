/*
 * Keeps a value within a range and tells listeners when it changes. Pointer moves, range changes
 * and writes by name go through setValue, which constrains first and notifies only on a real
 * change; release makes its own announcement, once per hold.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/ui/UiProperty.h"
#include "platform/ui/UiRect.h"

namespace sl {

SL_REGISTER_CLASS(Slider) { addFloatProperty<Slider>("Slider", "value", &Slider::value, &Slider::setValue); }

Slider::~Slider() = default;

float Slider::constrain(float v) const {
    // The ends may come in either order. NaN becomes the low end, since clamp would let it
    // through, and the range is applied after rounding: in 0..10, 10.6 rounds to 11 and ends at
    // 10.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    if (std::isnan(v)) v = lo;
    if (wholeNumbers) v = std::round(v);
    return std::clamp(v, lo, hi);
}

void Slider::setRange(float min, float max) {
    min_ = min;
    max_ = max;
    setValue(value_);
}

void Slider::setValue(float v) {
    v = constrain(v);
    if (v == value_) return;
    value_ = v;
    notify();
}

void Slider::notify() {
    const float v = value_;
    // Listeners may add listeners or destroy the slider: work from copies.
    auto callbacks = valueChangedCallbacks;
    for (auto& cb : callbacks)
        if (cb) cb(v);
    announce(onValueChanged);
}

void Slider::announce(const BindingList& list) {
    const float v = value_;
    auto bindings = list.bindings();
    for (const Binding& b : bindings) {
        Component* target = b.target.get();
        const bool dynamic = target && !b.passSender && b.arg.index() == 0 && target->classInfo() &&
                             target->classInfo()->op(b.operation, ArgKind::Float);
        if (dynamic)
            target->classInfo()->op(b.operation, ArgKind::Float)->call(*target, Arg(v));
        else
            b.invoke(&gameObject());
    }
}

void Slider::release() {
    if (!held_) return;
    // Cleared first, so a second call before the next press announces nothing.
    held_ = false;
    announce(onRelease);
}

void Slider::pointerAt(const PointerData& p) {
    if (!interactable) return;
    held_ = true;
    const UiRect* rect = gameObject().getComponent<UiRect>();
    if (!rect) return;
    auto n = rect->normalizedPoint(p.position);
    if (!n) return;
    // With a range of 10..20, a pointer a quarter of the way along gives 12.5; one left of the
    // rectangle gives 10.
    setValue(min_ + std::clamp(n->x, 0.0f, 1.0f) * (max_ - min_));
}

}  // namespace sl
