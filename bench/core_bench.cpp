// The cost of one frame of the runtime core for a scene of busy components: each has a
// per-frame call, one running routine and one pending delayed call.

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
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
