#pragma once
// On an AI-driven traffic car: hands the car's controller its route and starts it on the first
// frame, whether or not the controller was switched on in the scene.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class AiCarController;
class WaypointPath;

class TrafficCars : public Component {
public:
    SL_FIELD(Handle<WaypointPath>, wauPointContainer);
    SL_FIELD(Handle<AiCarController>, aiController);

    void onStart() override;
};

}  // namespace sl
