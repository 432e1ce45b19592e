/*
 * Turns the object each frame by an angle scaled with timeScale but not with frame duration.
 */
#include "level/RotateCoin.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace sl {

void RotateCoin::onFrame() { gameObject().rotate({0, 0, rotationvalue * time().timeScale}); }

}  // namespace sl

using sl::RotateCoin;

SL_REGISTER_CLASS(RotateCoin) {}
