/*
 * Registers the map component and defines its destructor; no drawing happens here.
 */
#include "platform/ui/Minimap.h"

#include "platform/core/Reflection.h"

using sl::Minimap;

SL_REGISTER_CLASS(Minimap) {}

sl::Minimap::~Minimap() = default;
