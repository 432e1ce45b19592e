#include "platform/visual/MeshRenderer.h"

#include "platform/core/Reflection.h"

namespace sl {

SL_REGISTER_CLASS(MeshRenderer) { c.field("emissive", &MeshRenderer::emissive); }
SL_REGISTER_CLASS(SceneLighting) { c.field("night", &SceneLighting::night); }
SL_REGISTER_CLASS(PointLight) { c.field("range", &PointLight::range).field("intensity", &PointLight::intensity); }

}  // namespace sl
