// Rendered frames per second of the day level at 1280 x 720 with SDL's offscreen driver (Mesa's
// software rasteriser where there is no GPU), against a loop that only clears and swaps, in the
// same run. Every frame ends in glFinish, so the rasteriser's work is counted, not just queued.
//
// Counters: fps (level frames per second), clear_swap_fps, ratio (fps / clear_swap_fps), meshes
// and drawn (after culling). Threads of llvmpipe: LP_NUM_THREADS (e.g. 2 for two cores).
//
//   LP_NUM_THREADS=2 taskset -c 0,1 build/default/bench/render_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include <epoxy/gl.h>

#include "content/CityBuilder.h"
#include "content/MapLayout.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/device/QualitySettings.h"
#include "platform/render/GameWindow.h"
#include "platform/render/Renderer.h"
#include "platform/script/HeadlessServices.h"
#include "platform/ui/Camera.h"
#include "platform/ui/UiSystem.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kDayLevel = 5;

struct Bench {
    sl::GameWindow window;
    std::unique_ptr<sl::Renderer> renderer;
    std::unique_ptr<sl::World> world;
    std::string scene;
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
        world = std::make_unique<sl::World>();
        sl::installHeadlessServices(*world);
        world->service<sl::UiSystem>()->setScreenSize({float(kWidth), float(kHeight)});
        world->loadSceneNow(kDayLevel);
        // Past the level's start-up: the camera has caught up with the bus and the dialogs are up.
        for (int i = 0; i < 90; ++i) world->runFrame(1.0 / 60);
        scene = "day level";
        renderer->render(*world, kWidth, kHeight);
        if (renderer->stats().meshes < 50 || !renderer->stats().camera) buildCity();
        ok = true;
    }

    // While the level scene is not built yet: the level's city by day, seen from the bus's start.
    void buildCity() {
        world = std::make_unique<sl::World>();
        sl::installHeadlessServices(*world);
        world->service<sl::UiSystem>()->setScreenSize({float(kWidth), float(kHeight)});
        const sl::MapLayout map = sl::MapLayout::load(sl::MapLayout::defaultPath());
        sl::buildCity(*world, map, false);
        sl::GameObject* cam = world->createObject("Camera");
        const sl::Vec3 start = map.lanePoint(map.busStart);
        const sl::Vec3 ahead = map.direction(map.busStart.from, map.busStart.to);
        cam->setPosition(start - ahead * 9 + sl::Vec3{0, 4, 0});
        cam->lookAt(start + ahead * 20);
        cam->addComponent<sl::Camera>()->farClip = 1000;
        world->runFrame(1.0 / 60);
        scene = "city of the level";
    }
};

Bench& bench() {
    static Bench b;
    return b;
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
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond);

// Argument: the quality preset (4: shadows on, 1: off).
void BM_DayLevelFrame(benchmark::State& state) {
    Bench& b = bench();
    if (!b.ok) {
        state.SkipWithError(("no offscreen GL: " + b.error).c_str());
        return;
    }
    b.world->service<sl::QualitySettings>()->setQualityLevel(int(state.range(0)));
    const double clearFps = clearAndSwapFps(b.window, 200);
    b.renderer->render(*b.world, kWidth, kHeight);
    glFinish();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        b.renderer->render(*b.world, kWidth, kHeight);
        b.window.swap();
        glFinish();
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double fps = s > 0 ? double(state.iterations()) / s : 0;
    state.counters["fps"] = fps;
    state.counters["clear_swap_fps"] = clearFps;
    state.counters["ratio"] = clearFps > 0 ? fps / clearFps : 0;
    state.counters["meshes"] = double(b.renderer->stats().meshes);
    state.counters["drawn"] = double(b.renderer->stats().drawn);
    state.counters["ui_draws"] = double(b.renderer->stats().interfaceDraws);
    state.counters["shadows"] = b.renderer->stats().shadows ? 1 : 0;
    state.SetLabel(b.scene);
}
BENCHMARK(BM_DayLevelFrame)->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
