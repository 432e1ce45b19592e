// Rendered frames per second of a level as the player sees it, at 1280 x 720 with SDL's offscreen
// driver (Mesa's software rasteriser where there is no GPU): the 3D scene from the chase camera,
// the interface with its minimap, and the banner on screen, while the computer drives
// the bus (so the camera, the traffic and the shadows move as in play). Every frame ends in
// glFinish and the time is wall time, since the rasteriser works in threads of its own.
//
// Counters: fps (level frames per second), clear_swap_fps (a loop that only clears and swaps, in
// the same run), ratio (fps / clear_swap_fps), cpu_ms (CPU time of all the process's threads per
// frame, the simulation's step included: steadier than wall time on a busy machine), meshes and drawn (after culling),
// draw_calls (3D), interface (elements drawn), ui_draws (2D draw calls), ads (overlays drawn), shadows,
// scenery_shadow_redraws (frames that drew the still scenery's shadow map anew), minimap_redraws
// (frames that drew a whole minimap picture), minimap_bands (bands of the next minimap picture drawn
// behind the shown one), scale (mean share of the window's width the 3D
// view was drawn at), rss_mb and peak_rss_mb (the process's resident size after the case and the
// most it has been so far, over all cases run before it too). Threads of llvmpipe: LP_NUM_THREADS.
// As in a window, one renderer draws every case and keeps composed meshes on the GPU side only.
// STOPLINE_BENCH_SHOT=/tmp/x- writes each case's last frame as /tmp/x-day4.png and so on;
// STOPLINE_RENDER_TIMING=1 prints the time of each pass (with a glFinish after each).
// STOPLINE_BENCH_FRAMES=N measures exactly N frames per case instead of three seconds' worth; under
// `valgrind --tool=callgrind --collect-atstart=no` only those frames are counted (all threads), so
// instructions per frame are the total divided by N times the cases run.
//
//   taskset -c 0,1 env LP_NUM_THREADS=2 build/default/bench/render_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <sys/resource.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <epoxy/gl.h>

#include "content/Autoplay.h"
#include "content/MapLayout.h"
#include "level/SceneIndex.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/core/World.h"
#include "platform/device/QualitySettings.h"
#include "platform/device/Reachability.h"
#include "platform/render/GameWindow.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/services/Services.h"
#include "platform/ui/UiSystem.h"
#include "platform/visual/MeshRenderer.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kFrame = 1.0 / 60;

// One drive through level 1: the world, the computer player and the frames run so far.
struct Drive {
    std::unique_ptr<sl::World> world;
    std::unique_ptr<sl::Autoplay> player;
    bool ok = false;

    explicit Drive(bool night) {
        world = std::make_unique<sl::World>();
        sl::installServices(*world);
        world->service<sl::UiSystem>()->setScreenSize({float(kWidth), float(kHeight)});
        world->loadSceneNow(sl::kBootScene);
        if (auto* reach = world->service<sl::Reachability>())
            reach->setOverride(sl::NetworkReachability::ViaLocalNetwork);
        sl::Autoplay::Options o;
        o.night = night;
        player = std::make_unique<sl::Autoplay>(*world, sl::MapLayout::load(sl::MapLayout::defaultPath()), o,
                                                [](const std::string&) {});
        // Through the menus into the level, then a few seconds on the road.
        const int level = night ? sl::kNightLevelScene : sl::kDayLevelScene;
        int driving = 0;
        for (int i = 0; i < 60 * 120 && driving < 60 * 8; ++i) {
            step();
            if (world->activeScene() == level) ++driving;
        }
        ok = world->activeScene() == level;
        showAds();
    }

    // The banner a player has on screen while driving. No MREC: it comes only beside the level's
    // dialogs, and the scene is not drawn under it, so it would make a driving frame look cheaper.
    void showAds() {
        auto* net = world->service<sl::SimulatedAdNetwork>();
        if (!net) return;
        net->createBanner("bench-banner", sl::AdViewPosition::BottomCenter);
        net->showBanner("bench-banner");
        for (int i = 0; i < 120; ++i) step();
    }

    // Past the level's end the world keeps running frames; only the player stops deciding.
    void step() {
        if (running) running = player->step() == sl::Autoplay::Status::Running;
        world->runFrame(kFrame);
    }
    bool running = true;
};

struct Bench {
    sl::GameWindow window;
    std::unique_ptr<sl::Renderer> renderer;
    bool ok = false;
    std::string error;

    Bench() {
        sl::WindowOptions o;
        o.offscreen = true;
        o.width = kWidth;
        o.height = kHeight;
        if (!window.open(o, error)) return;
        renderer = std::make_unique<sl::Renderer>();
        if (!renderer->init(error)) return;
        sl::SceneRenderer::dropUploadedTriangles(true);
        ok = true;
    }
};

Bench& bench() {
    static Bench b;
    return b;
}

// Each case drives the same stretch of road from the same start.
std::unique_ptr<Drive> drive(bool night) { return std::make_unique<Drive>(night); }

// CPU time of the whole process, the rasteriser's threads included: on a shared machine the wall
// time also counts other programs' turns, this does not.
double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// A size line of /proc/self/status ("VmRSS", "VmHWM") in MB; 0 where there is none.
double statusMegabytes(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return std::strtod(line.c_str() + key.size() + 1, nullptr) / 1024;
    return 0;
}

double clearAndSwapFps(sl::GameWindow& window, int frames) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        glClearColor(0.5f, 0.6f, 0.7f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window.swap();
        glFinish();
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return s > 0 ? frames / s : 0;
}

void BM_ClearAndSwap(benchmark::State& state) {
    Bench& b = bench();
    if (!b.ok) {
        state.SkipWithError(("no offscreen GL: " + b.error).c_str());
        return;
    }
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        b.window.swap();
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->UseRealTime();

void levelFrames(benchmark::State& state, bool night, bool adaptive = false) {
    Bench& b = bench();
    if (!b.ok) {
        state.SkipWithError(("no offscreen GL: " + b.error).c_str());
        return;
    }
    const std::unique_ptr<Drive> drove = drive(night);
    Drive& d = *drove;
    if (!d.ok) {
        state.SkipWithError("the computer player did not reach the level");
        return;
    }
    d.world->service<sl::QualitySettings>()->setQualityLevel(int(state.range(0)));
    const double clearFps = clearAndSwapFps(b.window, 200);
    b.renderer->setAdaptiveScale(adaptive);
    // One frame as the window plays it: the frame before is shown once this frame's 3D view is
    // handed to the GL. With the adaptive scale each frame reports the time from one shown to
    // the next, as there.
    bool pending = false;
    auto shown = std::chrono::steady_clock::now();
    auto showBefore = [&] {
        if (!pending) return;
        pending = false;
        b.window.swap();
        const auto now = std::chrono::steady_clock::now();
        if (adaptive) b.renderer->frameWorked(std::chrono::duration<double, std::milli>(now - shown).count());
        shown = now;
    };
    auto frame = [&] {
        d.step();
        b.renderer->renderScene(*d.world, kWidth, kHeight);
        showBefore();
        b.renderer->renderWindow(*d.world);
        sl::MeshRenderer::handOverUploads(*d.world, b.renderer->uploads());
        glFlush();
        pending = true;
    };
    // The last frame shown and finished, so the timed frames hold all their work.
    auto settle = [&] {
        if (pending) b.window.swap();
        pending = false;
        glFinish();
    };
    // The rasteriser compiles its shader variants on first use; those frames are not play. They
    // also let the adaptive scale settle.
    for (int i = 0; i < 60; ++i) frame();
    settle();
    const double cpu0 = processCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    size_t redraws = 0, mapDraws = 0, mapBands = 0;
    double scales = 0;
    CALLGRIND_TOGGLE_COLLECT;
    for (auto _ : state) {
        frame();
        redraws += b.renderer->stats().stillShadowDraws;
        mapDraws += b.renderer->stats().minimapDraws;
        mapBands += b.renderer->stats().minimapBands;
        scales += b.renderer->stats().sceneScale;
    }
    settle();
    CALLGRIND_TOGGLE_COLLECT;
    b.renderer->setAdaptiveScale(false);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = processCpuSeconds() - cpu0;
    if (const char* prefix = std::getenv("STOPLINE_BENCH_SHOT")) {
        b.renderer->render(*d.world, kWidth, kHeight);
        const auto px = sl::Renderer::readPixels(kWidth, kHeight);
        sl::Screenshot::writePng(
            std::string(prefix) + (night ? "night" : "day") + std::to_string(state.range(0)) + ".png", kWidth, kHeight,
            px);
    }
    const double fps = s > 0 ? double(state.iterations()) / s : 0;
    const sl::FrameStats& f = b.renderer->stats();
    state.counters["fps"] = fps;
    state.counters["clear_swap_fps"] = clearFps;
    state.counters["ratio"] = clearFps > 0 ? fps / clearFps : 0;
    state.counters["cpu_ms"] = state.iterations() ? cpu * 1000 / double(state.iterations()) : 0;
    state.counters["meshes"] = double(f.meshes);
    state.counters["drawn"] = double(f.drawn);
    state.counters["draw_calls"] = double(f.drawCalls);
    state.counters["triangles"] = double(f.triangles);
    state.counters["interface"] = double(f.interface);
    state.counters["ui_draws"] = double(f.interfaceDraws);
    state.counters["ads"] = double(f.adOverlays);
    state.counters["shadows"] = f.shadows ? 1 : 0;
    state.counters["scenery_shadow_redraws"] = double(redraws);
    state.counters["minimap_redraws"] = double(mapDraws);
    state.counters["minimap_bands"] = double(mapBands);
    state.counters["scale"] = state.iterations() ? scales / double(state.iterations()) : 0;
    state.counters["rss_mb"] = statusMegabytes("VmRSS");
    state.counters["peak_rss_mb"] = statusMegabytes("VmHWM");
}

// Three seconds of frames, or the fixed count STOPLINE_BENCH_FRAMES asks for (a profiler's run).
void frameCount(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("STOPLINE_BENCH_FRAMES"); n && std::atoi(n) > 0)
        b->Iterations(std::atoi(n));
    else
        b->MinTime(3);
    b->UseRealTime();
}

// Argument: the quality preset (4, the default: shadows on; 1: off).
void BM_DayLevelFrame(benchmark::State& state) { levelFrames(state, false); }
BENCHMARK(BM_DayLevelFrame)->Arg(4)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Apply(frameCount);

void BM_NightLevelFrame(benchmark::State& state) { levelFrames(state, true); }
BENCHMARK(BM_NightLevelFrame)->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(frameCount);

// As the window draws without vsync: the view's resolution follows the frame time (counter
// scale, the mean share of the window's width it was drawn at).
void BM_DayLevelFrameAdaptive(benchmark::State& state) { levelFrames(state, false, true); }
BENCHMARK(BM_DayLevelFrameAdaptive)->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(frameCount);

void BM_NightLevelFrameAdaptive(benchmark::State& state) { levelFrames(state, true, true); }
BENCHMARK(BM_NightLevelFrameAdaptive)->Arg(4)->Unit(benchmark::kMillisecond)->Apply(frameCount);

}  // namespace
