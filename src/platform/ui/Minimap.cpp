#include "platform/ui/Minimap.h"

#include "platform/core/Reflection.h"

using sl::Minimap;

SL_REGISTER_CLASS(Minimap) {
    c.field("target", &Minimap::target).optional();
    c.field("range", &Minimap::range);
    c.field("rotateWithTarget", &Minimap::rotateWithTarget);
    c.field("fixedCentre", &Minimap::fixedCentre);
}
