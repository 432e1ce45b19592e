#include "platform/movers/Waypoint.h"

#include "platform/core/Reflection.h"

namespace sl {

SL_REGISTER_CLASS(Waypoint) { c.field("onArrival", &Waypoint::onArrival); }

}  // namespace sl
