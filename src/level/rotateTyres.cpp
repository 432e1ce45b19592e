/*
 * Turns its object by a fixed step per call, without scaling by elapsed time.
 */
#include "level/rotateTyres.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace sl {

void rotateTyres::onFrame() { gameObject().rotate({speed, 0, 0}); }

}  // namespace sl

using sl::rotateTyres;

SL_REGISTER_CLASS(rotateTyres) {}
