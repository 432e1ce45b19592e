#pragma once
// A figure that walks straight at the object tagged "door" and pays cash when it reaches the bus.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class Text;

class characterMovement : public Component {
public:
    // Cash reward effect (a one-clip animation).
    ObjRef dollar;
    // In-level cash text.
    Handle<Text> cashtext;
    // The current target and the object the last ray hit.
    ObjRef target;
    ObjRef hit;

    void onFrame() override;
};

}  // namespace sl
