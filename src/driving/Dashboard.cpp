/*
 * Turns the wheel and needle each frame by the vehicle's steering and speed, if one is set.
 */
#include "driving/Dashboard.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/physics/VehiclePhysics.h"

namespace sl {

// Reversing reads like driving ahead: by default, -50 km/h gives 120 - 50 * 2.4 = 0, straight up.
float Dashboard::needleAngle(float kmh) const {
    return needleRest - std::clamp(std::abs(kmh), 0.0f, topKmh) * degreesPerKmh;
}

void Dashboard::onFrame() {
    if (!vehicle) return;
    if (wheel) wheel->setLocalEulerAngles({0, 0, -std::clamp(vehicle->steeringInput(), -1.0f, 1.0f) * wheelTurn});
    if (needle) needle->setLocalEulerAngles({0, 0, needleAngle(vehicle->forwardSpeed() * 3.6f)});
}

}  // namespace sl

using sl::Dashboard;

SL_REGISTER_CLASS(Dashboard) {}
