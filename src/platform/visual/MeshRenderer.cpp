#include "platform/visual/MeshRenderer.h"

#include "platform/core/Reflection.h"

namespace sl {

SL_REGISTER_CLASS(MeshRenderer) {}

MeshRenderer::~MeshRenderer() = default;

}  // namespace sl
