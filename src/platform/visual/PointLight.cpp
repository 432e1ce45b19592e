/*
 * Registers the point light class and defines its destructor.
 */
#include "platform/visual/PointLight.h"

#include "platform/core/Reflection.h"

namespace sl {

SL_REGISTER_CLASS(PointLight) {}

PointLight::~PointLight() = default;

}  // namespace sl
