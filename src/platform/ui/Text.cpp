#include "platform/ui/Text.h"

#include "platform/core/Reflection.h"

namespace sl {

SL_REGISTER_CLASS(Text) {
    c.field("text", &Text::text);
    c.field("fontSize", &Text::fontSize);
}

Text::~Text() = default;

}  // namespace sl
