// Build index 0: the ad service starts here (connectivity check, SDK start, consent) and moves on
// to the main menu once its start-up delay has run. The service object, its event handler and
// the no-internet dialog come from the "Adsmanager" template and outlive this scene; the scene's
// own content is only the title card behind them.

#include "level/SceneIndex.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace {

void buildBoot(sl::World& w) {
    sl::GameObject* canvas = w.createObject("BootCanvas");
    canvas->addComponent<sl::Canvas>();

    sl::GameObject* background = w.createObject("Background", canvas);
    background->addComponent<sl::UiRect>(sl::Vec2{sl::Canvas::kReferenceWidth, sl::Canvas::kReferenceHeight})
        ->setAnchors(sl::Anchor::Stretch, sl::Anchor::Stretch);
    auto* image = background->addComponent<sl::Image>();
    image->color = {0.96f, 0.72f, 0.1f, 1};
    image->raycastTarget = false;

    sl::GameObject* title = w.createObject("Title", canvas);
    title->setLocalPosition({0, 60, 0});
    title->addComponent<sl::UiRect>(sl::Vec2{900, 140});
    auto* text = title->addComponent<sl::Text>("STOPLINE");
    text->fontSize = 96;

    sl::GameObject* loading = w.createObject("Loading", canvas);
    loading->setLocalPosition({0, -120, 0});
    loading->addComponent<sl::UiRect>(sl::Vec2{600, 60});
    loading->addComponent<sl::Text>("Loading...")->fontSize = 32;

    w.instantiate("Adsmanager");
}

[[maybe_unused]] const bool registered = [] {
    sl::SceneRegistry::add(sl::kBootScene, sl::kShippedSceneNames[sl::kBootScene], &buildBoot);
    return true;
}();

}  // namespace
