// The level screen's costs: building "PlayScene" (every start and restart of a level: sixteen level
// files read, sixteen grounds raised, the rig and the interface made) and one frame of driving.
#include <benchmark/benchmark.h>

#include "app/game.h"
#include "platform/core/engine.h"
#include "platform/data/level_data.h"
#include "platform/physics/vehicle.h"
#include "progress/run_state.h"

using namespace hg;

namespace {

void BM_PlaySceneBuild(benchmark::State& state) {
    Game game(GameOptions{});
    RunState::LevelToPlay = 8;
    game.engine().Boot("PlayScene");
    for (auto _ : state) {
        game.engine().LoadScene("PlayScene");
        game.RunFrame();
    }
}
BENCHMARK(BM_PlaySceneBuild)->Unit(benchmark::kMillisecond);

// One level's ground alone: the seeded hills flattened along the route.
void BM_LevelGround129(benchmark::State& state) {
    LevelData level = LoadLevelFile(LevelFilePath(8), 8).level;
    for (auto _ : state) benchmark::DoNotOptimize(BuildTerrainHeights(level.terrain, level.route));
}
BENCHMARK(BM_LevelGround129)->Unit(benchmark::kMicrosecond);

// A frame of the level screen at 60 fps with the truck under way.
void BM_PlaySceneDrivingFrame(benchmark::State& state) {
    Game game(GameOptions{});
    RunState::LevelToPlay = 8;
    game.engine().Boot("PlayScene");
    VehicleInput::Set(0.6f, 0.2f, 0);
    for (int i = 0; i < 60; ++i) game.RunFrame();
    for (auto _ : state) game.RunFrame();
    VehicleInput::Set(0, 0, 0);
}
BENCHMARK(BM_PlaySceneDrivingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
