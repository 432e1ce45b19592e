// The shipped front-end scenes keep the contract their controllers rely on.

#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/validate/SceneValidator.h"

namespace sl {
namespace {

TEST(FrontendScenes, ValidateClean) {
    for (int index : {1, 2, 3, 4}) {
        SCOPED_TRACE(SceneRegistry::nameOf(index));
        for (const Breach& b : validateScene(index)) ADD_FAILURE() << describe(b);
    }
}

}  // namespace
}  // namespace sl
