// The autopilot plays the sixteen levels headless, one after another, as `haulage --demo N
// --headless` does: the wall time of the whole set and how much faster than real time the game runs
// (simulated game seconds per wall second, screen building included).
#include <benchmark/benchmark.h>

#include "app/robot/autopilot_run.h"

using namespace hg;

namespace {

void BM_AutopilotSixteenLevels(benchmark::State& state) {
    double game = 0, wall = 0;
    int won = 0;
    for (auto _ : state) {
        for (int level = 1; level <= 16; ++level) {
            AutopilotRunOptions o;
            o.level = level;
            AutopilotResult r = PlayLevelWithAutopilot(o, nullptr);
            game += r.gameTime;
            wall += r.wallSeconds;
            won += r.won ? 1 : 0;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["game_s"] = game / runs;
    state.counters["wall_s"] = wall / runs;
    state.counters["realtime_factor"] = wall > 0 ? game / wall : 0;
    state.counters["won"] = won / runs;
}
BENCHMARK(BM_AutopilotSixteenLevels)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One level on its own, for the figure per level.
void BM_AutopilotLevel(benchmark::State& state) {
    double game = 0, wall = 0;
    for (auto _ : state) {
        AutopilotRunOptions o;
        o.level = static_cast<int>(state.range(0));
        AutopilotResult r = PlayLevelWithAutopilot(o, nullptr);
        game += r.gameTime;
        wall += r.wallSeconds;
    }
    state.counters["game_s"] = game / static_cast<double>(state.iterations());
    state.counters["realtime_factor"] = wall > 0 ? game / wall : 0;
}
BENCHMARK(BM_AutopilotLevel)
    ->DenseRange(1, 16, 5)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
