#include "platform/services/Services.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/adsdk/AdBackKey.h"
#include "platform/adsdk/AdOverlayInput.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/LogFile.h"
#include "platform/core/OperationRef.h"
#include "platform/core/World.h"
#include "platform/device/AppControl.h"
#include "platform/device/InputState.h"
#include "platform/device/LinkOpener.h"
#include "platform/device/LocalClock.h"
#include "platform/device/QualitySettings.h"
#include "platform/device/Reachability.h"
#include "platform/device/ScreenInfo.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/prefs/DataDir.h"
#include "platform/prefs/MemoryPreferences.h"
#include "platform/prefs/SaveNotice.h"
#ifdef __EMSCRIPTEN__
#include "platform/prefs/BrowserStore.h"
#else
#include "platform/prefs/SqlitePreferences.h"
#endif
#include "platform/script/ScriptAds.h"
#include "platform/ui/AdScreenSpace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyboardShortcuts.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace sl {

#ifndef __EMSCRIPTEN__
namespace {

// What the store could not write or open is tried again between frames, never inside one.
struct PrefsRetry final : WorldSystem {
    explicit PrefsRetry(SqlitePreferences& p) : prefs(p) {}
    void onFrameEnd(World&) override { prefs.retry(); }
    // Not owned: the world holds the store as its Preferences service.
    SqlitePreferences& prefs;
};

}  // namespace
#endif

void installServices(World& world, const ServiceOptions& options) {
    if (options.logToStderr) world.log().addSink(DebugLog::stderrSink());
    if (!options.logFile.empty())
        world.log().addSink(DebugLog::fileSink(std::make_shared<LogFile>(
            options.logFile, LogFile::kDefaultLimit,
            [](const std::string& why) { std::fprintf(stderr, "stopline: %s\n", why.c_str()); })));
    world.random().seed(options.seed);
    if (options.dataDir.empty()) {
        world.addService<Preferences>(std::make_unique<MemoryPreferences>());
    } else {
#ifdef __EMSCRIPTEN__
        // In a browser the data directory names the page's storage area; without one, nothing lasts.
        if (auto store = openBrowserStore(options.dataDir)) {
            world.addService<Preferences>(std::make_unique<TextStorePreferences>(std::move(store), world.log()));
        } else {
            world.log().warn("preferences: the browser gives no storage; progress lasts until the page closes");
            world.addService<Preferences>(std::make_unique<MemoryPreferences>());
        }
#else
        auto* prefs = world.addService<Preferences>(
            std::make_unique<SqlitePreferences>(prefsFilePath(options.dataDir), world.log()));
        world.addService(std::make_unique<PrefsRetry>(*static_cast<SqlitePreferences*>(prefs)));
#endif
    }
    // After the retry: the player sees what it achieved in the same frame.
    world.addService(std::make_unique<SaveNotice>(*world.service<Preferences>()));
    world.addService(std::make_unique<AppControl>());
    world.addService(std::make_unique<ScreenInfo>());
    // The rendering quality preset in force; the settings panel selects one, the renderer reads it.
    world.addService(std::make_unique<QualitySettings>());
    world.addService(std::make_unique<LocalClock>(options.wallClock ? LocalClock::Source()
                                                                    : LocalClock::Source(&LocalClock::fixedMidday)));
    world.addService(std::make_unique<Reachability>(world.log()));
    world.addService(std::make_unique<LinkOpener>(
        world.log(), options.openLinks ? LinkOpener::Spawn(&LinkOpener::spawnDetached) : LinkOpener::Spawn()));

    // Ads before the interface, so a full-screen ad's touch block is in place from the first frame.
    auto* ads = world.addService(std::make_unique<SimulatedAdNetwork>(world.log()));
    world.setService<AdSdk>(ads);
    UiSystem& ui = UiSystem::install(world);
    ui.setFullScreenBlocker([ads] { return ads->fullScreenShown(); });
    // The input services, in the order they take the frame's input: the back key goes to an ad
    // on screen before anything else sees it; the shortcuts press what a finger would; a tap on
    // an ad overlay is taken after the interface has seen that the ad blocks it, so closing the
    // ad never lets the same tap through to the control below.
    InputState& input = *world.service<InputState>();
    world.addService(std::make_unique<AdBackKey>(*ads, input));
    world.addService(std::make_unique<KeyboardShortcuts>(input, ui, options.keyboardMap));
    world.addService(std::make_unique<PadMap>(options.padMap));
    world.addService(std::make_unique<AdOverlayInput>(*ads, input));

    world.addService(std::make_unique<PhysicsWorld>(world));
    AudioMixer* mixer = AudioMixer::install(world, AudioMixer::openBackend(options.audioDevice, world.log()));
    ClipLibrary* clips = ClipLibrary::install(world);
    // Somebody listens: the sounds are composed on a worker from now on, so that the first play
    // of each (the menu's music in the first frame) never waits for it.
    if (options.audioDevice && mixer->backend().wantsSamples()) clips->prepareInBackground();
}

namespace {

// The label a target shows: its own text, or the first text below it (a button's caption).
Text* labelOf(GameObject& o) {
    // The object's own text wins, so a child's caption is used only when the object has none.
    if (auto* t = o.getComponent<Text>()) return t;
    return o.getComponentInChildren<Text>(true);
}

void addBound(std::vector<ScriptHooks::BoundControl>& out, GameObject* o, const BindingList& list) {
    for (const Binding& b : list.bindings()) {
        Component* c = b.target.get();
        if (!c) continue;
        out.push_back({o, std::string(c->className()), b.operation, argumentText(b.arg)});
    }
}

}  // namespace

// Gives the upright box around the rectangle, even when it is rotated, by taking the extremes of
// its corners. Corners spanning -100..100 across and -50..50 up around the centre give x = -100 +
// 640 = 540, y = 360 - 50 = 310, w = 200 and h = 100.
std::array<float, 4> interfaceRect(const World& world, const UiRect& r) {
    const auto corners = r.worldCorners();
    // The bounds start inside out, so the first corner replaces both of them.
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const Vec3& c : corners) {
        const Vec2 ref = Canvas::screenToReference(world, UiRect::worldToScreenPoint(c));
        lo = {std::min(lo.x, ref.x), std::min(lo.y, ref.y)};
        hi = {std::max(hi.x, ref.x), std::max(hi.y, ref.y)};
    }
    // Reference pixels are y up around the centre; script rectangles are y down from the top left.
    return {lo.x + Canvas::kReferenceWidth * 0.5f, Canvas::kReferenceHeight * 0.5f - hi.y, hi.x - lo.x, hi.y - lo.y};
}

namespace {

// Where a shown ad view stands on screen, in the interface pixels `rect` answers in: the ads keep
// to the screen's edges, so off 16:9 this is not the network's own rectangle.
std::string adViewRect(const World& world, const SimulatedAdNetwork& ads, const std::string& which) {
    const AdFormat format = which == "banner" ? AdFormat::Banner : AdFormat::MRec;
    for (const AdViewOverlay& v : ads.overlays().views) {
        if (v.format != format) continue;
        const auto [lo, hi] = ad_screen::bounds(world, v.rect);
        const Vec2 a = Canvas::screenToReference(world, lo), b = Canvas::screenToReference(world, hi);
        return formatNumber(a.x + Canvas::kReferenceWidth * 0.5f) + " " +
               formatNumber(Canvas::kReferenceHeight * 0.5f - b.y) + " " + formatNumber(b.x - a.x) + " " +
               formatNumber(b.y - a.y);
    }
    return "none";
}

}  // namespace

// Buttons come before pointer-event entries, and each button lists its click bindings first, then
// press, then release.
std::vector<ScriptHooks::BoundControl> boundControls(World& world) {
    std::vector<ScriptHooks::BoundControl> out;
    for (Button* b : world.findComponents<Button>(true)) {
        addBound(out, &b->gameObject(), b->onClick);
        addBound(out, &b->gameObject(), b->onPress);
        addBound(out, &b->gameObject(), b->onRelease);
    }
    for (PointerEvents* p : world.findComponents<PointerEvents>(true))
        for (const PointerEntry& e : p->entries) addBound(out, &p->gameObject(), e.bindings);
    return out;
}

ScriptHooks makeScriptHooks(World& world) {
    ScriptHooks h;
    UiSystem* ui = world.service<UiSystem>();
    InputState* input = world.service<InputState>();
    if (ui) {
        // Finger 1 is pointer 0, the one the mouse drives too.
        h.pointer = [ui](int phase, float x, float y, int finger) {
            const int id = finger - 1;
            if (phase == 0)
                ui->injectPointerDown(id, {x, y});
            else if (phase == 1)
                ui->injectPointerMove(id, {x, y});
            else
                ui->injectPointerUp(id, {x, y});
        };
        h.screenCentre = [](GameObject& o) -> std::optional<std::pair<float, float>> {
            auto* r = o.getComponent<UiRect>();
            if (!r) return std::nullopt;
            Vec2 c = r->screenCenter();
            return std::make_pair(c.x, c.y);
        };
        h.screenRect = [&world](GameObject& o) -> std::optional<std::array<float, 4>> {
            auto* r = o.getComponent<UiRect>();
            if (!r) return std::nullopt;
            return interfaceRect(world, *r);
        };
        h.touchBlocked = [ui] { return ui->blocked(); };
        h.coveredBy = [ui](GameObject& o) -> std::string {
            PressCheck check = ui->checkPress(&o);
            return !check.ok && check.hit ? check.hit->path() : std::string();
        };
        h.boundControls = [&world] { return boundControls(world); };
        h.labelText = [](GameObject& o) -> std::string {
            Text* t = labelOf(o);
            if (!t) throw ScriptError(o.path() + " shows no text");
            return t->text;
        };
        h.fillAmount = [](GameObject& o) -> std::optional<float> {
            auto* img = o.getComponent<Image>();
            if (!img) return std::nullopt;
            return img->fillAmount();
        };
    }
    if (input) {
        h.key = [input](const std::string& name, bool down) {
            if (!input->setKey(name, down)) throw ScriptError("unknown key '" + name + "'");
        };
        h.tilt = [input](float x) {
            Vec3 a = input->pendingAcceleration();
            input->setAcceleration({x, a.y, a.z});
        };
    }
    h.speed = [](GameObject& player) -> std::optional<float> {
        auto* v = player.getComponent<VehiclePhysics>();
        if (!v) return std::nullopt;
        return v->forwardSpeed();
    };
    if (auto* app = world.service<AppControl>()) h.quitRequested = [app] { return app->quitRequested(); };
    if (auto* clock = world.service<LocalClock>()) h.clockJump = [clock](double s) { clock->advance(s); };
    if (auto* reach = world.service<Reachability>())
        h.network = [reach](bool online) {
            reach->setOverride(online ? NetworkReachability::ViaLocalNetwork : NetworkReachability::NotReachable);
        };
    if (auto* ads = world.service<SimulatedAdNetwork>())
        h.ads = [ads, &world](const std::vector<std::string>& args, bool isExpression) {
            if (isExpression && args.size() == 2 && args[0] == "rect" && (args[1] == "banner" || args[1] == "mrec"))
                return adViewRect(world, *ads, args[1]);
            return runAdsScript(*ads, args, isExpression);
        };
    return h;
}

}  // namespace sl
