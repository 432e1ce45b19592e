#include "platform/visual/MeshRenderer.h"

#include "platform/core/Reflection.h"

namespace sl {

SL_REGISTER_CLASS(MeshRenderer) {}

}  // namespace sl
