// The shipped front-end scenes keep the contract their controllers rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "level/SceneIndex.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/validate/SceneValidator.h"

namespace sl {
namespace {

TEST(FrontendScenes, ValidateClean) {
    for (int index : {1, 2, 3, 4}) {
        SCOPED_TRACE(SceneRegistry::nameOf(index));
        for (const Breach& b : validateScene(index)) ADD_FAILURE() << describe(b);
    }
}

// A caption a player cannot read is a button they cannot find: every captioned button on every
// screen keeps its text well apart from its face (the contrast ratio of large text on a phone).
TEST(FrontendScenes, ButtonCaptionsStandOutFromTheirFaces) {
    auto luminance = [](const Color& c) {
        auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
    };
    for (int index : {kMainMenuScene, kBusSelectionScene, kLevelSelectionScene, kModeSelectionScene, kDayLevelScene,
                      kNightLevelScene}) {
        World world;
        installServices(world);
        world.loadSceneNow(index);
        SCOPED_TRACE(SceneRegistry::nameOf(index));
        for (Button* b : world.findComponents<Button>(true)) {
            const Image* face = b->gameObject().getComponent<Image>();
            GameObject* caption = b->gameObject().find("Text");
            const Text* text = caption ? caption->getComponent<Text>() : nullptr;
            if (!face || !text || text->text.empty() || face->color.a < 0.5f || !face->sprite.empty()) continue;
            const float a = luminance(face->color), t = luminance(text->color);
            const float ratio = (std::max(a, t) + 0.05f) / (std::min(a, t) + 0.05f);
            EXPECT_GE(ratio, 3.0f) << b->gameObject().name() << " \"" << text->text << "\"";
        }
    }
}

}  // namespace
}  // namespace sl
