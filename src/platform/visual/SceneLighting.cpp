/*
 * Registers the scene lighting class and defines its destructor.
 */
#include "platform/visual/SceneLighting.h"

#include "platform/core/Reflection.h"

namespace sl {

SL_REGISTER_CLASS(SceneLighting) {}

SceneLighting::~SceneLighting() = default;

}  // namespace sl
