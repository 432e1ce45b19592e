#pragma once
// The arrival event of one waypoint of a path: the bindings called when a waypoint mover reaches
// the waypoint, as they are set where the scene is built. The object of the mover that arrived is
// passed as the sender. A waypoint without this component simply has no event.

#include "platform/core/Binding.h"
#include "platform/core/Component.h"

namespace sl {

class Waypoint : public Component {
public:
    // Out of line, beside the registration: a program that uses the class links that in too.
    ~Waypoint() override;

    SL_FIELD(BindingList, onArrival);
};

}  // namespace sl
