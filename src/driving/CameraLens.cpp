/*
 * Registers CameraLens for reflection; it has no operations to bind.
 */
#include "driving/CameraLens.h"

#include "platform/core/Reflection.h"

using sl::CameraLens;

SL_REGISTER_CLASS(CameraLens) {}
