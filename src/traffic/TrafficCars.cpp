#include "traffic/TrafficCars.h"

#include "platform/core/Reflection.h"
#include "platform/movers/AiCarController.h"
#include "platform/movers/WaypointPath.h"

namespace sl {

SL_REGISTER_CLASS(TrafficCars) {
    c.field("wauPointContainer", &TrafficCars::wauPointContainer).field("aiController", &TrafficCars::aiController);
}

void TrafficCars::onStart() {
    aiController->setRoute(wauPointContainer.get());
    aiController->setEnabled(true);
}

}  // namespace sl
