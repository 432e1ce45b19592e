#pragma once
// Shows or hides one scene object from a binding, for content that opens a dialog without any
// controller of its own deciding it (the level-selection lock overlays open the lock dialog).

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class ShowHide : public Component {
public:
    SL_FIELD(ObjRef, target);

    void Show();
    void Hide();
};

}  // namespace sl
