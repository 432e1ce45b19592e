// The cost of one frame of the runtime core: a scene of busy components (each has a per-frame
// call, one running routine and one pending delayed call), and a scene like a level's, where
// most components only hold data or wait for contacts and events and one in ten has work to do
// every frame.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace {

class Ticker : public sl::Component {
public:
    uint64_t ticks = 0;
    void onFrame() override { ++ticks; }
};

class Holder : public sl::Component {
public:
    float value = 0;
};

sl::Routine everyFrame() {
    for (;;) co_await sl::nextFrame();
}

sl::Routine everyHalfSecond() {
    for (;;) co_await sl::wait(0.5);
}

// range(0): components; range(1): 0 for next-frame routines, 1 for game-time waits.
void BM_Frame(benchmark::State& state) {
    const auto count = state.range(0);
    sl::World world;
    for (int64_t i = 0; i < count; ++i) {
        auto* t = world.createObject("Ticker")->addComponent<Ticker>();
        t->startRoutine(state.range(1) == 0 ? everyFrame() : everyHalfSecond());
        t->invoke("Later", 1e9, [] {});
    }
    world.runFrame(1.0 / 60);  // first-frame calls are not what is measured
    for (auto _ : state) world.runFrame(1.0 / 60);
    state.counters["per_component"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_Frame)
    ->ArgNames({"components", "gameWait"})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMicrosecond);

// `count` components, of which one in ten ticks every frame and the rest hold data; started.
void fillMostlyIdle(sl::World& world, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        sl::GameObject* o = world.createObject("Thing");
        if (i % 10 == 0)
            o->addComponent<Ticker>();
        else
            o->addComponent<Holder>();
    }
    world.runFrame(1.0 / 60);
}

// range(0): components, as fillMostlyIdle makes them.
void BM_FrameMostlyIdle(benchmark::State& state) {
    const auto count = state.range(0);
    sl::World world;
    fillMostlyIdle(world, count);
    for (auto _ : state) world.runFrame(1.0 / 60);
    state.counters["per_component"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameMostlyIdle)->ArgName("components")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A system asking for every component of one class each frame, while components come and go.
void BM_TypedLookupWhileComponentsChange(benchmark::State& state) {
    const auto count = state.range(0);
    sl::World world;
    fillMostlyIdle(world, count);
    sl::GameObject* newcomers = world.createObject("Newcomers");
    size_t found = 0;
    int added = 0;
    for (auto _ : state) {
        newcomers->addComponent<Holder>();
        found += world.findComponents<Ticker>().size();
        if (++added == 100) {  // the newcomers leave again, untimed, so the scene keeps its size
            state.PauseTiming();
            for (auto& c : newcomers->components()) newcomers->destroyComponent(c.get());
            world.runFrame(1.0 / 60);
            added = 0;
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_TypedLookupWhileComponentsChange)
    ->ArgName("components")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
