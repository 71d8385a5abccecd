// Peak memory of a long session: the sixteen levels played by the autopilot one after another in one
// process (each a screen of its own with its ground, bodies and props), headless. The figure is the
// resident set at its highest over the whole process (ru_maxrss).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "app/robot/autopilot_run.h"

namespace {

void BM_PeakMemorySixteenLevels(benchmark::State& state) {
    for (auto _ : state) {
        for (int level = 1; level <= 16; ++level) {
            hg::AutopilotRunOptions options;
            options.level = level;
            benchmark::DoNotOptimize(hg::PlayLevelWithAutopilot(options, nullptr));
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in KiB.
    state.counters["peak_mib"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PeakMemorySixteenLevels)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
