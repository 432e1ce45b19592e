// The level scene: how long it takes to build (scene load), and how many headless frames per
// second a full level runs with its traffic and signals while the computer player drives the bus
// from stop to stop. Peak memory of the process is reported with each.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "content/Autoplay.h"
#include "content/LevelScene.h"
#include "content/MapLayout.h"
#include "level/PrefKeys.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"
#include "platform/services/Services.h"

namespace {

// Peak resident set of the process so far, in MiB (VmHWM).
double peakMemoryMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

std::unique_ptr<sl::World> levelWorld(int scene) {
    auto w = std::make_unique<sl::World>();
    sl::installServices(*w);
    auto* prefs = w->service<sl::Preferences>();
    prefs->setInt(sl::PrefKeys::levelno, 1);
    prefs->setInt(sl::PrefKeys::vehicle, 0);
    return w;
}

// The level built into a fresh world: the first level of a run, which also synthesises the
// sounds the earlier scenes did not ask for.
void BM_LevelSceneFirstLoad(benchmark::State& state) {
    const int scene = int(state.range(0));
    sl::levelMap();  // the map file is read once per process, not per load
    for (auto _ : state) {
        state.PauseTiming();
        auto w = levelWorld(scene);
        state.ResumeTiming();
        w->loadSceneNow(scene);
        benchmark::DoNotOptimize(w->roots().size());
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = peakMemoryMiB();
}
BENCHMARK(BM_LevelSceneFirstLoad)->Arg(sl::kDayLevelScene)->Arg(sl::kNightLevelScene)->Unit(benchmark::kMillisecond);

// The level loaded again in the same world, as restart and next level do: the old level is torn
// down and the new one built.
void BM_LevelSceneReload(benchmark::State& state) {
    const int scene = int(state.range(0));
    auto w = levelWorld(scene);
    w->loadSceneNow(scene);
    for (auto _ : state) {
        w->loadSceneNow(scene);
        benchmark::DoNotOptimize(w->roots().size());
    }
    state.counters["components"] = double(w->allComponents().size());
    state.counters["peak_MiB"] = peakMemoryMiB();
}
BENCHMARK(BM_LevelSceneReload)->Arg(sl::kDayLevelScene)->Arg(sl::kNightLevelScene)->Unit(benchmark::kMillisecond);

// One frame of the level at 60 frames per second of real time, the computer player deciding and
// tapping before each, as a player's input would arrive.
void BM_LevelFrameWithAutoplay(benchmark::State& state) {
    const int scene = int(state.range(0));
    auto w = levelWorld(scene);
    w->loadSceneNow(scene);
    sl::Autoplay::Options options;
    options.night = scene == sl::kNightLevelScene;
    options.timeLimit = 1e9;
    auto player = std::make_unique<sl::Autoplay>(*w, sl::levelMap(), options, [](const std::string&) {});
    for (int i = 0; i < 120; ++i) {  // past the dialogs and the first-frame set-up
        player->step();
        w->runFrame(1.0 / 60);
    }
    int completed = 0;
    for (auto _ : state) {
        if (player->step() != sl::Autoplay::Status::Running) {
            // A finished level is loaded afresh, as its next-level button would.
            state.PauseTiming();
            ++completed;
            player.reset();
            w = levelWorld(scene);
            w->loadSceneNow(scene);
            player = std::make_unique<sl::Autoplay>(*w, sl::levelMap(), options, [](const std::string&) {});
            state.ResumeTiming();
        }
        w->runFrame(1.0 / 60);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["levels_ended"] = completed;
    state.counters["peak_MiB"] = peakMemoryMiB();
}
BENCHMARK(BM_LevelFrameWithAutoplay)->Arg(sl::kDayLevelScene)->Arg(sl::kNightLevelScene)->MinTime(3.0);

}  // namespace
