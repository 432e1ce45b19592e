/*
 * Registers the class with no operations or checks of its own.
 */
#include "platform/movers/Waypoint.h"

#include "platform/core/Reflection.h"

namespace sl {

SL_REGISTER_CLASS(Waypoint) {}

Waypoint::~Waypoint() = default;

}  // namespace sl
