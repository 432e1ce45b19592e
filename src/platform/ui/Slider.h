#pragma once
// A horizontal slider. Pressing or dragging on it moves the value to the pointer's place along
// its rectangle. Every change of the value is announced: first the callbacks, then the bindings.
// A binding to an operation that takes a float and has no bound argument is given the new value;
// any other binding is called with what was bound. Letting go after a press or a drag is announced
// to onRelease the same way, so that what is costly to keep (a saved setting) is done once a drag.

#include <functional>
#include <vector>

#include "platform/core/Binding.h"
#include "platform/core/Component.h"
#include "platform/ui/PointerData.h"

namespace sl {

class Slider : public Component {
public:
    ~Slider() override;

    SL_FIELD(bool, interactable) = true;
    SL_FIELD(bool, wholeNumbers) = false;
    std::vector<std::function<void(float)>> valueChangedCallbacks;
    BindingList onValueChanged;
    BindingList onRelease;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // Keeps the value inside the new range (announcing it if that moves it).
    void setRange(float min, float max);

    float value() const { return value_; }
    // Clamped to the range (rounded with whole numbers); announced when it changes.
    void setValue(float v);
    void setValueWithoutNotify(float v) { value_ = constrain(v); }

    // Called by UiSystem for a press or a drag on the slider, and when the pointer lets go.
    void pointerAt(const PointerData& p);
    void release();
    // A pointer pressed on the slider and not let go yet.
    bool held() const { return held_; }

private:
    float constrain(float v) const;
    void notify();
    void announce(const BindingList& list);

    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
    bool held_ = false;
};

}  // namespace sl
