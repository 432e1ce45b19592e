/*
 * Passes the route to the controller before enabling it, so the controller has its route when it
 * is enabled.
 */
#include "traffic/TrafficCars.h"

#include "platform/core/Reflection.h"
#include "platform/movers/AiCarController.h"
#include "platform/movers/WaypointPath.h"

namespace sl {

SL_REGISTER_CLASS(TrafficCars) {}

void TrafficCars::onStart() {
    aiController->setRoute(wauPointContainer.get());
    aiController->setEnabled(true);
}

}  // namespace sl
