#pragma once
// A figure that walks straight at the object tagged "door" and pays cash when it reaches the bus.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class Text;

class characterMovement : public Component {
public:
    // Cash reward effect (a one-clip animation).
    SL_FIELD(ObjRef, dollar);
    // In-level cash text.
    SL_FIELD(Handle<Text>, cashtext);
    // The current target and the object the last ray hit.
    SL_FIELD(ObjRef, target, optional());
    SL_FIELD(ObjRef, hit, optional());

    void onFrame() override;
};

}  // namespace sl
