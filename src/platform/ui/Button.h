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
    SL_FIELD(BindingList, onPress);
    SL_FIELD(BindingList, onRelease);
    SL_FIELD(BindingList, onClick);

    // Called by UiSystem; a button that is not interactable ignores them.
    void press();
    void release();
    void click();
};

}  // namespace sl
