// The packaged "Adsmanager" template: the ad service with its event handler, configured from the
// ad settings file, and the interface it draws around the ads (banner and MREC backdrops, the
// loading splash, the no-internet dialog). It all hangs under the service object, so it lives
// as long as the service does, across every scene.

#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "ads/ApplovinCustomEvents.h"
#include "ads/TestPing.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace {

using sl::Color;
using sl::GameObject;
using sl::Vec2;
using sl::World;

// Above every scene's own interface: the dialog must cover whatever screen it appears over.
constexpr int kAdsCanvasOrder = 100;

constexpr float kHalfWidth = sl::Canvas::kReferenceWidth / 2;
constexpr float kHalfHeight = sl::Canvas::kReferenceHeight / 2;

GameObject* rect(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size) {
    GameObject* o = w.createObject(name, parent);
    o->setLocalPosition({centre.x, centre.y, 0});
    o->addComponent<sl::UiRect>(size);
    return o;
}

GameObject* panel(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size, Color colour,
                  bool takesTouches) {
    GameObject* o = rect(w, parent, name, centre, size);
    auto* image = o->addComponent<sl::Image>();
    image->color = colour;
    image->raycastTarget = takesTouches;
    return o;
}

GameObject* label(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size, const char* text,
                  int fontSize, Color colour) {
    GameObject* o = rect(w, parent, name, centre, size);
    auto* t = o->addComponent<sl::Text>(text);
    t->fontSize = fontSize;
    t->color = colour;
    return o;
}

// The backdrops start at their size for a 320 dpi screen (two reference pixels a unit); the
// service resizes them for the real density when it starts.
void buildBackdrops(World& w, GameObject* canvas, AdsManager& ads) {
    constexpr Color kBackdrop{0.08f, 0.08f, 0.1f, 0.85f};
    GameObject* banner = panel(w, canvas, "BannerBack", {0, -kHalfHeight + 40}, {640, 80}, kBackdrop, false);
    // Kept to the screen's edges as the ads they stand behind are.
    banner->getComponent<sl::UiRect>()->setAnchors(sl::Anchor::Centre, sl::Anchor::Low);
    banner->setActive(false);
    GameObject* mrec = panel(w, canvas, "mRecBack", {-kHalfWidth + 250, 0}, {500, 500}, kBackdrop, false);
    mrec->getComponent<sl::UiRect>()->setAnchors(sl::Anchor::Low, sl::Anchor::Centre);
    mrec->setActive(false);
    ads.bannerBack = banner;
    ads.mRecBack = mrec;
}

void buildSplash(World& w, GameObject* canvas, AdsManager& ads) {
    GameObject* splash = panel(w, canvas, "LoadingAd_Splash", {0, 0},
                               {sl::Canvas::kReferenceWidth, sl::Canvas::kReferenceHeight}, {0, 0, 0, 0.9f}, true);
    splash->getComponent<sl::UiRect>()->setAnchors(sl::Anchor::Stretch, sl::Anchor::Stretch);
    // In the right half: the splash can come up over a level dialog, with the medium rectangle
    // filling the left half.
    label(w, splash, "Text", {310, 0}, {560, 80}, "Loading Ad...", 40, {1, 1, 1, 1});
    splash->setActive(false);
    ads.LoadingAd_Splash = splash;
}

// The dialog's status indicator: an image whose child 0 is the not-connected mark and child 1
// the caption, as the retry handler expects.
void buildDialog(World& w, GameObject* canvas, AdsManager& ads) {
    constexpr Color kRed{1, 0, 0, 1};
    constexpr Color kWhite{1, 1, 1, 1};
    GameObject* dialog = panel(w, canvas, "InternetStatusDialoge", {0, 0},
                               {sl::Canvas::kReferenceWidth, sl::Canvas::kReferenceHeight}, {0, 0, 0, 0.75f}, true);
    dialog->getComponent<sl::UiRect>()->setAnchors(sl::Anchor::Stretch, sl::Anchor::Stretch);
    GameObject* box = panel(w, dialog, "Panel", {0, 0}, {720, 420}, {0.15f, 0.16f, 0.2f, 1}, true);
    label(w, box, "Title", {0, 150}, {680, 60}, "No Internet Connection", 40, kWhite);
    label(w, box, "Message", {0, 80}, {680, 60}, "Ads need a connection. Connect and press Retry.", 24, kWhite);

    // A status light with the caption beside it: the light and the caption share one colour.
    GameObject* status = panel(w, box, "Status", {-170, -10}, {60, 60}, kRed, false);
    GameObject* mark = panel(w, status, "NotConnectedMark", {0, 0}, {40, 40}, kWhite, false);
    mark->getComponent<sl::Image>()->sprite = "not_connected";
    label(w, status, "Label", {200, 0}, {320, 60}, "NOT CONNECTED!", 28, kRed);

    GameObject* retry = panel(w, box, "RetryButton", {0, -125}, {260, 90}, {0.2f, 0.55f, 0.95f, 1}, true);
    label(w, retry, "Text", {0, 0}, {240, 70}, "RETRY", 32, kWhite);
    retry->addComponent<sl::Button>()->onClick.add(&ads, "RecheckInternetConnection", sl::Arg(status));

    dialog->setActive(false);
    ads.internetStatusDialoge = dialog;
}

GameObject* buildAdsmanager(World& w, GameObject* parent) {
    const AdsSettings settings = AdsSettings::load(AdsSettings::path());

    GameObject* root = w.createObject("Adsmanager", parent);
    auto* ads = root->addComponent<AdsManager>();
    settings.applyTo(*ads);
    root->addComponent<ApplovinCustomEvents>();
    TestPing::hostName = settings.testPingHost;

    GameObject* canvas = w.createObject("AdsCanvas", root);
    canvas->addComponent<sl::Canvas>()->sortOrder = kAdsCanvasOrder;
    buildBackdrops(w, canvas, *ads);
    buildSplash(w, canvas, *ads);
    buildDialog(w, canvas, *ads);
    return root;
}

[[maybe_unused]] const bool registered = [] {
    sl::SceneRegistry::addTemplate("Adsmanager", &buildAdsmanager);
    return true;
}();

}  // namespace
