// The game in a browser page: the desktop app's window, renderer and devices on a WebGL 2 canvas,
// with frames driven by the browser's animation callback instead of a loop of our own. The page
// (shell.html, phone.js) feeds what a phone has and SDL does not: tilt from the motion sensor, the
// back key as browser back navigation, and whether the network is up. A few functions let the
// page and its tests ask the game what a script could ask (`sl_web_eval`) and where a control
// sits on screen, in the page's CSS pixels.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "content/KeyboardMap.h"
#include "level/SceneIndex.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/core/OperationRef.h"
#include "platform/core/World.h"
#include "platform/device/AppControl.h"
#include "platform/device/InputState.h"
#include "platform/device/Reachability.h"
#include "platform/render/DesktopApp.h"
#include "platform/render/Renderer.h"
#include "platform/script/ScriptRunner.h"
#include "platform/services/Services.h"
#include "platform/ui/AdScreenSpace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

// In library.js; calling it keeps the helpers SDL's audio needs in the page's script.
extern "C" void sl_web_link_helpers();
// SDL's own: lets go of every key held, as SDL does itself when its window is left.
extern "C" void SDL_ResetKeyboard(void);

namespace {

// A stall longer than this (a tab in the background) is taken as one long frame.
constexpr double kLongestFrame = 0.25;

struct WebGame {
    sl::World world;
    sl::DesktopApp app;
    std::ostringstream probeOut, probeErr;
    std::unique_ptr<sl::ScriptRunner> probe;
    double lastFrame = 0;
    int backPending = 0;
    bool backHeld = false;
    long frames = 0;
};

// Lives until the page closes: the browser's main loop outlasts main().
WebGame* game = nullptr;
// Text handed back to the page; valid until the next call.
std::string reply;

// clang-format off
EM_JS(int, sl_page_online, (), { return (typeof navigator === 'undefined' || navigator.onLine !== false) ? 1 : 0; });
EM_JS(int, sl_page_elsewhere, (), { return window.stoplineElsewhere === true ? 1 : 0; });
EM_JS(int, sl_page_width, (), { return Math.max(1, Math.round(window.innerWidth)); });
EM_JS(int, sl_page_height, (), { return Math.max(1, Math.round(window.innerHeight)); });
// The safe area's insets in CSS pixels (0 left, 1 right, 2 bottom, 3 top), as phone.js measured them.
EM_JS(float, sl_page_inset, (int side), { const s = window.stoplineSafe; return s ? (+s[side] || 0) : 0; });
EM_JS(void, sl_page_event, (const char* what, const char* detail), {
    if (typeof window.stoplinePageEvent === 'function') window.stoplinePageEvent(UTF8ToString(what), UTF8ToString(detail));
});
// clang-format on

// Framebuffer pixels (origin bottom left) to the page's CSS pixels (origin top left).
std::string cssPoint(sl::Vec2 p) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    game->app.window().windowSize(ww, wh);
    game->app.window().drawableSize(dw, dh);
    if (dw <= 0 || dh <= 0) return "";
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %.1f", p.x * float(ww) / float(dw),
                  (float(dh) - p.y) * float(wh) / float(dh));
    return text;
}

// The safe area, from CSS pixels to the framebuffer's.
void followSafeArea(sl::World& world) {
    auto* ui = world.service<sl::UiSystem>();
    int ww = 0, wh = 0, dw = 0, dh = 0;
    game->app.window().windowSize(ww, wh);
    game->app.window().drawableSize(dw, dh);
    if (!ui || ww <= 0 || wh <= 0) return;
    const float kx = float(dw) / float(ww), ky = float(dh) / float(wh);
    ui->setSafeInsets({sl_page_inset(0) * kx, sl_page_inset(1) * kx, sl_page_inset(2) * ky, sl_page_inset(3) * ky});
}

// A framebuffer box (origin bottom left) as "[left, top, right, bottom]" in CSS pixels.
std::string cssBox(sl::Vec2 lo, sl::Vec2 hi) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    game->app.window().windowSize(ww, wh);
    game->app.window().drawableSize(dw, dh);
    if (dw <= 0 || dh <= 0) return "[0,0,0,0]";
    const float kx = float(ww) / float(dw), ky = float(wh) / float(dh);
    char text[96];
    std::snprintf(text, sizeof text, "[%.1f,%.1f,%.1f,%.1f]", lo.x * kx, (float(dh) - hi.y) * ky, hi.x * kx,
                  (float(dh) - lo.y) * ky);
    return text;
}

void frame() {
    sl::World& world = game->world;
    followSafeArea(world);
    const double now = emscripten_get_now() / 1000.0;
    const double dt = std::clamp(now - game->lastFrame, 0.0, kLongestFrame);
    game->lastFrame = now;
    // The back key is held for exactly one frame per back navigation, as a phone's key press is.
    if (auto* input = world.service<sl::InputState>()) {
        if (game->backHeld) {
            input->setKey("Escape", false);
            game->backHeld = false;
        } else if (game->backPending > 0) {
            --game->backPending;
            input->setKey("Escape", true);
            game->backHeld = true;
        }
    }
    if (auto* reach = world.service<sl::Reachability>())
        reach->setOverride(sl_page_online() ? sl::NetworkReachability::ViaLocalNetwork
                                            : sl::NetworkReachability::NotReachable);
    try {
        game->app.frame(dt);
    } catch (const std::exception& e) {
        emscripten_cancel_main_loop();
        std::fprintf(stderr, "stopline: %s\n", e.what());
        sl_page_event("error", e.what());
        return;
    }
    if (++game->frames == 1) sl_page_event("first-frame", "");
    if (auto* app = world.service<sl::AppControl>(); app && app->quitRequested()) {
        emscripten_cancel_main_loop();
        sl_page_event("quit", "");
    }
}

}  // namespace

extern "C" {

// One press of the device's back key (the page turns browser back navigation into these).
EMSCRIPTEN_KEEPALIVE void sl_web_back() {
    if (game) ++game->backPending;
}

// The device's acceleration in units of gravity, already turned to the screen's axes.
EMSCRIPTEN_KEEPALIVE void sl_web_tilt(float x, float y, float z) {
    if (!game) return;
    if (auto* input = game->world.service<sl::InputState>()) input->setAcceleration({x, y, z});
}

// The value of a script expression (`scene`, `speed`, `pref KEY`, `active TARGET`, ...), or
// "error: ..." when it cannot be evaluated.
EMSCRIPTEN_KEEPALIVE const char* sl_web_eval(const char* expression) {
    if (!game) return "error: not running";
    try {
        const auto tokens = sl::ScriptRunner::tokenize(expression);
        size_t pos = 0;
        reply = game->probe->evaluate(tokens, pos);
    } catch (const std::exception& e) {
        reply = std::string("error: ") + e.what();
    }
    return reply.c_str();
}

// Runs one script command (`set pref KEY N`, `call Class.Operation`, ...) between frames; "" when
// it ran, else "error: ...". Commands that advance frames are refused: the browser owns the frames.
EMSCRIPTEN_KEEPALIVE const char* sl_web_run(const char* line) {
    if (!game) return "error: not running";
    try {
        const auto tokens = sl::ScriptRunner::tokenize(line);
        static const char* const advancing[] = {"frames", "wait", "until", "press", "release",
                                                "click",  "drag", "key",   "focus"};
        if (!tokens.empty())
            for (const char* a : advancing)
                if (tokens[0] == a) return "error: the browser plays the frames";
        game->probe->runLine(line);
        reply.clear();
    } catch (const std::exception& e) {
        reply = std::string("error: ") + e.what();
    }
    return reply.c_str();
}

// Where the first active control bound to "@Class.Operation" or "@Class.Operation(ARG)" sits: its
// centre as "x y" in CSS pixels, or "" when no such control is shown.
EMSCRIPTEN_KEEPALIVE const char* sl_web_control(const char* target) {
    reply.clear();
    if (!game) return "";
    const std::string_view t = target;
    if (t.empty() || t[0] != '@') return "";
    const auto ref = sl::OperationRef::parse(t.substr(1));
    if (!ref || ref->className.empty()) return "";
    for (const auto& c : sl::boundControls(game->world)) {
        if (!ref->matches(c.className, c.operation, c.argument)) continue;
        if (!c.object->activeInHierarchy()) continue;
        if (auto* rect = c.object->getComponent<sl::UiRect>()) {
            reply = cssPoint(rect->screenCenter());
            break;
        }
    }
    return reply.c_str();
}

// What is on screen now, in CSS pixels, as JSON: "controls" (buttons and sliders a finger presses,
// with whether a touch at the centre reaches them) and "texts" (what the player reads), each with
// its object's path and box [left, top, right, bottom], and the ad "views" shown (banner, MREC)
// with their format. The page keeps its own
// buttons off all of it; the browser test measures sizes and distances with it.
EMSCRIPTEN_KEEPALIVE const char* sl_web_layout() {
    reply.clear();
    if (!game) return "{}";
    sl::World& world = game->world;
    auto* ui = world.service<sl::UiSystem>();
    auto quoted = [](const std::string& t) {
        std::string out = "\"";
        for (char c : t) {
            if (c == '"' || c == '\\') out += '\\';
            if (static_cast<unsigned char>(c) >= 0x20) out += c;
        }
        return out + "\"";
    };
    std::string controls, texts, views;
    if (ui)
        for (sl::GameObject* o : ui->drawOrder()) {
            const auto* rect = o->getComponent<sl::UiRect>();
            if (!rect) continue;
            const bool control = o->getComponent<sl::Button>() || o->getComponent<sl::Slider>();
            const auto* text = o->getComponent<sl::Text>();
            if (!control && !(text && !text->text.empty())) continue;
            sl::Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
            for (const sl::Vec3& c : rect->worldCorners()) {
                lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
                hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
            }
            std::string& list = control ? controls : texts;
            list += (list.empty() ? "" : ",") + std::string("{\"path\":") + quoted(o->path()) +
                    ",\"box\":" + cssBox(lo, hi);
            // A control a touch at its centre reaches: not under a dialog's dimmer or another control.
            if (control)
                list += std::string(",\"reachable\":") +
                        (sl::UiSystem::receiverFor(ui->hitTest(rect->screenCenter())) == o ? "true" : "false");
            list += "}";
        }
    if (auto* net = world.service<sl::SimulatedAdNetwork>())
        for (const sl::AdViewOverlay& v : net->overlays().views) {
            const auto [lo, hi] = sl::ad_screen::bounds(world, v.rect);
            views += (views.empty() ? "" : ",") + std::string("{\"format\":") +
                     quoted(v.format == sl::AdFormat::Banner ? "banner" : "mrec") + ",\"box\":" + cssBox(lo, hi) + "}";
        }
    reply = "{\"controls\":[" + controls + "],\"texts\":[" + texts + "],\"views\":[" + views + "]}";
    return reply.c_str();
}

// The button a player presses to get past the ad overlay on screen (agree on the consent dialog,
// close on a full-screen ad or the debugger), as "x y" in CSS pixels; "" with no overlay up.
EMSCRIPTEN_KEEPALIVE const char* sl_web_ad_button() {
    reply.clear();
    if (!game) return "";
    auto* net = game->world.service<sl::SimulatedAdNetwork>();
    if (!net) return "";
    const sl::AdOverlays o = net->overlays();
    std::optional<std::pair<sl::Vec2, sl::Vec2>> box;
    if (o.mediationDebugger)
        box = sl::ad_screen::bounds(game->world, o.mediationDebugger->closeButton);
    else if (o.consentDialog)
        box = sl::ad_screen::bounds(game->world, o.consentDialog->agreeButton, o.consentDialog->rect);
    else if (o.fullScreen)
        box = sl::ad_screen::bounds(game->world, o.fullScreen->closeButton);
    if (box) reply = cssPoint((box->first + box->second) * 0.5f);
    return reply.c_str();
}

// Whether the player has the game: its tab shown and its window focused. The page reports each
// change as it happens, also while the tab is hidden and no frame runs, so the time away the
// app-open ad is measured by is the time the player was really gone.
EMSCRIPTEN_KEEPALIVE void sl_web_focus(int focused) {
    if (!game || game->world.focused() == (focused != 0)) return;
    if (!focused) SDL_ResetKeyboard();
    try {
        game->world.setFocus(focused != 0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stopline: %s\n", e.what());
    }
}

// The page covers the game (the phone held upright): a level being driven waits with its pause
// dialog. The game keeps its focus, as a phone app keeps it while turned.
EMSCRIPTEN_KEEPALIVE void sl_web_covered() {
    if (!game || !sl::isLevelScene(game->world.activeScene())) return;
    try {
        game->probe->runLine("call GameControler.PauseWhileAway");
    } catch (const std::exception&) {
        // No level controller (yet): nothing runs down.
    }
}

// Where a world point shows on screen through the current camera, as "x y" in CSS pixels; ""
// behind the camera or with none. Lets a test read the pixels of what the 3D view shows.
EMSCRIPTEN_KEEPALIVE const char* sl_web_project(float x, float y, float z) {
    reply.clear();
    if (!game) return "";
    const sl::Camera* cam = sl::Camera::current(game->world);
    int dw = 0, dh = 0;
    game->app.window().drawableSize(dw, dh);
    if (!cam || dw <= 0 || dh <= 0) return "";
    const sl::SceneView v = sl::Renderer::cameraView(*cam, dw, dh);
    const auto c = (v.proj * v.view).project({x, y, z});
    if (c[3] <= 1e-4f) return "";
    reply = cssPoint({(c[0] / c[3] * 0.5f + 0.5f) * float(dw), (c[1] / c[3] * 0.5f + 0.5f) * float(dh)});
    return reply.c_str();
}

EMSCRIPTEN_KEEPALIVE double sl_web_frames() { return game ? double(game->frames) : 0; }

// The game's clocks in seconds: game time (scaled, what driving and physics follow) when `real`
// is 0, else the game's real time (unscaled, what ads and real-time waits follow). Both advance
// only as frames are played, so a test that waits on them plays the same game on any machine.
EMSCRIPTEN_KEEPALIVE double sl_web_time(int real) {
    if (!game) return 0;
    const sl::Time& t = game->world.time();
    return real ? t.realTime : t.gameTime;
}

// Which way the player's bus points, in degrees about the vertical (0 along +z, 90 along +x);
// NaN when no bus is in the scene.
EMSCRIPTEN_KEEPALIVE double sl_web_heading() {
    if (!game) return std::nan("");
    const sl::GameObject* bus = game->world.findWithTag("Player");
    if (!bus || !bus->activeInHierarchy()) return std::nan("");
    const sl::Vec3 f = bus->forward();
    return std::atan2(f.x, f.z) * 180.0 / 3.14159265358979323846;
}

EMSCRIPTEN_KEEPALIVE int sl_web_scene() { return game ? game->world.activeScene() : -1; }

}  // extern "C"

int main() {
    sl_web_link_helpers();
    game = new WebGame;
    sl::World& world = game->world;
    world.log().write("web: starting");
    sl::ServiceOptions options;
    options.dataDir = "stopline";
    options.audioDevice = true;
    options.openLinks = true;
    options.wallClock = true;
    options.keyboardMap = sl::content::keyboardMap();
    options.padMap = sl::content::padMap();
    try {
        sl::installServices(world, options);
        if (sl_page_elsewhere())
            world.log().warn(
                "prefs: the game is open in another tab; this one shows its progress read-only and "
                "saves nothing");
        world.loadSceneNow(sl::kBootScene);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stopline: %s\n", e.what());
        sl_page_event("error", e.what());
        return 1;
    }
    sl::WindowOptions window;
    window.width = sl_page_width();
    window.height = sl_page_height();
    std::string error;
    if (!game->app.open(world, window, error)) {
        std::fprintf(stderr, "stopline: %s\n", error.c_str());
        sl_page_event("error", error.c_str());
        return 1;
    }
    // Focus comes from the page (sl_web_focus), which also sees a hidden tab; SDL's window focus
    // events would repeat it late, once frames run again.
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, 0, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, 0, nullptr);
    game->probe = std::make_unique<sl::ScriptRunner>(
        world, sl::makeScriptHooks(world), [] {}, game->probeOut, game->probeErr);
    game->lastFrame = emscripten_get_now() / 1000.0;
    // Frames come with the browser's display refresh; main returns to the page at once.
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
