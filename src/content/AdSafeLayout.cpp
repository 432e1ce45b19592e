#include "content/AdSafeLayout.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "ads/AdsManager.h"
#include "content/LevelScene.h"
#include "driving/SpeedoMeterWorking.h"
#include "level/SceneIndex.h"
#include "platform/adsdk/AdOverlays.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/services/Services.h"
#include "platform/ui/AdScreenSpace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/validate/SceneValidator.h"

namespace sl {

namespace {

struct Window {
    const char* name;
    Vec2 size;
};
// Screens held sideways, in CSS pixels: the smallest common phone (16:9), today's phones (19.5:9),
// the tallest (21:9) and a tablet (4:3).
constexpr Window kWindows[] = {
    {"16:9", {640, 360}}, {"19.5:9", {844, 390}}, {"21:9", {1008, 432}}, {"4:3", {1024, 768}}};
// A thumb on a control's edge must not land on an ad: this much clear space, in CSS pixels.
constexpr float kAdClearance = 16;
// The smallest a thumb hits reliably, in CSS pixels, along a control's smaller side.
constexpr float kMinControlSide = 44;

struct Box {
    Vec2 lo, hi;
    bool overlaps(const Box& o) const {
        // Edges that only touch leave the control fully visible.
        return lo.x < o.hi.x - 0.5f && o.lo.x < hi.x - 0.5f && lo.y < o.hi.y - 0.5f && o.lo.y < hi.y - 0.5f;
    }
    Box grown(float by) const { return {{lo.x - by, lo.y - by}, {hi.x + by, hi.y + by}}; }
};

// What a finger presses, as opposed to what the player reads.
bool isPressed(const char* role) {
    const std::string r = role;
    return r == "button" || r == "slider";
}

bool isControl(const char* role) {
    const std::string r = role;
    return r == "button" || r == "slider" || r == "touch area";
}

Box screenBox(const UiRect& r) {
    // Starts inside out, so the first corner sets both ends; taking the minimum and maximum makes
    // the order of the corners irrelevant.
    Box b{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (const Vec3& c : r.worldCorners()) {
        const Vec2 p = UiRect::worldToScreenPoint(c);
        b.lo = {std::min(b.lo.x, p.x), std::min(b.lo.y, p.y)};
        b.hi = {std::max(b.hi.x, p.x), std::max(b.hi.y, p.y)};
    }
    return b;
}

Box adBox(const World& w, const AdRect& r) {
    const auto [lo, hi] = ad_screen::bounds(w, r);
    return {lo, hi};
}

// A dimmer that covers the whole screen and takes every touch: the root of a dialog or a loading
// screen. It stands under the ads by design; what it holds must not.
bool isFullScreenBlocker(const GameObject& o) {
    const auto* r = o.getComponent<UiRect>();
    const auto* img = o.getComponent<Image>();
    return r && img && img->raycastTarget && r->size().x >= Canvas::kReferenceWidth &&
           r->size().y >= Canvas::kReferenceHeight;
}

// What a player touches or reads: buttons, sliders, touch areas, texts and the map.
const char* roleOf(const GameObject& o, const World& w) {
    // The first match names the object, so a button that also has an image is reported as a
    // button. A plain image counts only if it takes touches; decoration falls through to null and
    // is not checked.
    if (o.getComponent<Button>()) return "button";
    if (o.getComponent<Slider>()) return "slider";
    if (o.getComponent<PointerEvents>()) return "touch area";
    if (o.getComponent<Minimap>()) return "minimap";
    if (o.getComponent<Text>()) return "text";
    if (const auto* img = o.getComponent<Image>(); img && img->raycastTarget) return "touch area";
    // The dial has no component of its own to look for, so it is recognised as an image that the
    // speedometer's needle hangs under.
    for (const SpeedoMeterWorking* s : w.findComponents<SpeedoMeterWorking>(true))
        if (s->needleSprite && o.getComponent<Image>() && s->needleSprite->gameObject().isChildOf(&o))
            return "speedometer";
    return nullptr;
}

struct Checked {
    const GameObject* object;
    const char* role;
    bool inDialog;
};

// Walks the tree depth first. A blocker is left out itself but marks everything below it as dialog
// content, however deep. Objects without a role are still descended into, and a button and its
// caption are listed separately.
void collect(const GameObject& o, const World& w, bool inDialog, std::vector<Checked>& out) {
    const bool blocker = isFullScreenBlocker(o);
    if (!blocker && o.getComponent<UiRect>())
        if (const char* role = roleOf(o, w)) out.push_back({&o, role, inDialog});
    for (const GameObject* c : o.children()) collect(*c, w, inDialog || blocker, out);
}

}  // namespace

AdPlan adPlanForScene(int buildIndex) {
    AdPlan p;
    p.banner = buildIndex >= kMainMenuScene && buildIndex <= kNightLevelScene;
    p.mrecWithDialogs = buildIndex == kDayLevelScene || buildIndex == kNightLevelScene;
    // Every screen the player meets; the test scenes keep their fixture-sized controls.
    p.thumbSized = buildIndex >= kBootScene && buildIndex <= kNightLevelScene;
    return p;
}

// Built on the first call and reused from then on. The rectangles are copied out before the
// scratch world goes away with the lambda's scope.
const AdPlacement& shippedAdPlacement() {
    // The ad service itself creates and shows the views, in a world of its own, so the rectangles
    // are the ones the overlays draw, whatever the settings file anchors them to.
    static const AdPlacement placement = [] {
        AdPlacement out;
        World scratch;
        installServices(scratch);
        GameObject* root = scratch.instantiate("Adsmanager");
        auto* ads = root ? root->getComponent<AdsManager>() : nullptr;
        auto* network = scratch.service<SimulatedAdNetwork>();
        if (!ads || !network) return out;
        ads->Initialize_Banner();
        ads->InitializeMRecAds();
        ads->ShowBanner();
        ads->Show_mRecBanner();
        for (const AdViewOverlay& v : network->overlays().views) {
            if (v.format == AdFormat::Banner) out.banner = v.rect;
            if (v.format == AdFormat::MRec) out.mrec = v.rect;
        }
        return out;
    }();
    return placement;
}

void checkAdSafeLayout(World& world, const AdPlan& plan, const AdPlacement& ads, std::vector<Breach>& out) {
    if (!plan.banner && !plan.mrecWithDialogs && !plan.thumbSized) return;
    std::vector<Checked> checked;
    for (Canvas* c : world.findComponents<Canvas>(true))
        if (!c->gameObject().parent() || !c->gameObject().parent()->getComponent<UiRect>())
            collect(c->gameObject(), world, false, checked);

    UiSystem* ui = world.service<UiSystem>();
    const Vec2 restore = ui ? ui->screenSize() : Vec2{Canvas::kReferenceWidth, Canvas::kReferenceHeight};
    // One breach per object and ad, naming every window shape where it is covered.
    std::vector<std::pair<std::string, std::string>> found;  // (what, windows)
    std::vector<const GameObject*> where;
    auto note = [&](const GameObject* o, const std::string& what, const std::string& window) {
        size_t i = 0;
        while (i < found.size() && (where[i] != o || found[i].first != what)) ++i;
        if (i == found.size()) {
            found.push_back({what, window});
            where.push_back(o);
        } else {
            found[i].second += std::string(", ") + window;
        }
    };
    for (const Window& win : kWindows) {
        if (ui) ui->setScreenSize(win.size);
        const Box banner = adBox(world, ads.banner), mrec = adBox(world, ads.mrec);
        for (const Checked& c : checked) {
            const Box b = screenBox(*c.object->getComponent<UiRect>());
            if (plan.thumbSized && isPressed(c.role)) {
                const float side = std::min(b.hi.x - b.lo.x, b.hi.y - b.lo.y);
                if (side < kMinControlSide - 0.01f) {
                    char at[48];
                    std::snprintf(at, sizeof at, "%s (%.1f px)", win.name, double(side));
                    note(c.object, std::string(c.role) + " is less than 44 CSS px in its smaller side at ", at);
                }
            }
            const Box reach = isControl(c.role) ? b.grown(kAdClearance - 0.5f) : b;
            const bool nearBanner = plan.banner && ads.banner.width > 0;
            const bool nearMrec = plan.mrecWithDialogs && c.inDialog && ads.mrec.width > 0;
            const char* ad = nullptr;
            bool under = false;
            if (nearBanner && reach.overlaps(banner)) {
                ad = "banner";
                under = b.overlaps(banner);
            } else if (nearMrec && reach.overlaps(mrec)) {
                ad = "medium rectangle ad";
                under = b.overlaps(mrec);
            }
            if (!ad) continue;
            note(c.object,
                 std::string(c.role) + (under ? " lies under the " : " lies within 16 px of the ") + ad + " at ",
                 win.name);
        }
        if (!ui) break;
    }
    for (size_t i = 0; i < found.size(); ++i)
        out.push_back({world.activeScene(), where[i]->path(), found[i].first + found[i].second});
    if (ui) ui->setScreenSize(restore);
}

namespace {

// Runs during static initialisation but only stores the check. The shipped placement is worked out
// when the check is first called, by which time the "Adsmanager" template, registered by another
// static initialiser, can be instantiated.
[[maybe_unused]] const bool registered = [] {
    addWorldCheck([](World& w, std::vector<Breach>& out) {
        checkAdSafeLayout(w, adPlanForScene(w.activeScene()), shippedAdPlacement(), out);
    });
    return true;
}();

}  // namespace

}  // namespace sl
