/*
 * Registers the label class and defines its destructor; it has no other behaviour.
 */
#include "platform/ui/Text.h"

#include "platform/core/Reflection.h"

namespace sl {

SL_REGISTER_CLASS(Text) {}

Text::~Text() = default;

}  // namespace sl
