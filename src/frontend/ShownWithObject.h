#pragma once
// Keeps another object shown exactly while its own object is active: the shop's name plate of a
// bus comes and goes with the bus model the shop shows.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class ShownWithObject : public Component {
public:
    SL_FIELD(ObjRef, shown);

    void onEnable() override;
    void onDisable() override;
};

}  // namespace sl
