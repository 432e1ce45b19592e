#include "platform/movers/Waypoint.h"

#include "platform/core/Reflection.h"

namespace sl {

SL_REGISTER_CLASS(Waypoint) {}

}  // namespace sl
