#include "platform/visual/PointLight.h"

#include "platform/core/Reflection.h"

namespace sl {

SL_REGISTER_CLASS(PointLight) { c.field("range", &PointLight::range).field("intensity", &PointLight::intensity); }

}  // namespace sl
