#pragma once
// A button. A press is a pointer going down on it, a release that pointer coming up (wherever it
// is by then), a click a release over the same button it went down on. Bindings get the button's
// own object as sender.

#include "platform/core/Binding.h"
#include "platform/core/Component.h"

namespace sl {

class Button : public Component {
public:
    ~Button() override;

    SL_FIELD(bool, interactable) = true;
    // The screen's main action: the keyboard's focus starts on it while no other button has the
    // focus, so Return presses it as soon as the screen opens.
    SL_FIELD(bool, primary) = false;
    SL_FIELD(BindingList, onPress);
    SL_FIELD(BindingList, onRelease);
    SL_FIELD(BindingList, onClick);

    // Called by UiSystem; a button that is not interactable ignores them.
    void press();
    void release();
    void click();
};

}  // namespace sl
