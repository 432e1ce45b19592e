/*
 * Adds up the degrees travelled each frame, turns them into an angle and places the object on a
 * circle from it. The position depends only on that sum and the fields, so onStart can restart the
 * flight by zeroing it.
 */
#include "frontend/OrbitCamera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"

namespace sl {

void OrbitCamera::onStart() {
    travelled_ = 0;
    place();
}

void OrbitCamera::onLateFrame() {
    travelled_ += double(degreesPerSecond) * double(time().deltaTime);
    place();
}

float OrbitCamera::angle() const {
    if (sweep <= 0) return float(std::fmod(double(startAngle) + travelled_, 360.0));
    // A swing that passes the start at `degreesPerSecond`, slowing to turn at either end.
    return startAngle + sweep * float(std::sin(travelled_ / double(sweep)));
}

void OrbitCamera::place() {
    const float a = angle() * kDeg2Rad;
    GameObject& self = gameObject();
    const Vec3 at = centre + Vec3{std::sin(a) * radius, height, std::cos(a) * radius};
    self.setPosition(at);
    Vec3 look = centre + Vec3{0, lookHeight, 0};
    Vec3 ahead = look - at;
    // Flattened so that the sideways shift stays horizontal. The length test skips the shift when
    // the camera is straight above or below the centre, where there is no direction to normalise.
    ahead.y = 0;
    if (ahead.length() > 1e-4f) look = look - cross(Vec3::up(), ahead.normalized()) * lookAside;
    self.lookAt(look);
}

}  // namespace sl

using sl::OrbitCamera;

SL_REGISTER_CLASS(OrbitCamera) {}
