// One physics step of the real level screens of levels 1, 8 and 16 (their ground, zones, props,
// the truck and the trailer, built as a player's start builds them) against a bare Bullet world
// stepping copies of the same bodies: BM_LevelPhysicsAgainstBare/N takes turns between the two and
// reports the median ratio with its range, and the 99th percentile of our steps. The older
// synthetic scene (a 257 x 257 heightfield with a hitched rig and ten zones) stays for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "app/game.h"
#include "platform/core/engine.h"
#include "platform/core/services.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rig_builder.h"
#include "platform/physics/vehicle.h"
#include "progress/run_state.h"
#include "support/interleaved.h"
#include "support/physics_bare.h"

using namespace hg;

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 0.02f;
constexpr int kResolution = 257;
constexpr float kSize = 512;

// Reacts to zones as the truck's script does.
class ZoneCounter : public Behaviour {
  public:
    ZoneCounter() : Behaviour(kNone) {}
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider&) override { ++exits; }
    int enters = 0, stays = 0, exits = 0;
};

std::vector<float> Hills() {
    std::vector<float> h(static_cast<size_t>(kResolution) * kResolution);
    for (int z = 0; z < kResolution; ++z)
        for (int x = 0; x < kResolution; ++x)
            h[static_cast<size_t>(z * kResolution + x)] = 3.0f + 1.5f *
                                                                     std::sin(static_cast<float>(x) * 0.12f) *
                                                                     std::cos(static_cast<float>(z) * 0.09f);
    return h;
}

// The truck drives a circle of about 35 m through a ring of zones, trailer and crate in tow.
struct Level1Scene {
    Engine engine;
    std::unique_ptr<Subsystem> physics = InstallPhysics(engine);
    PhysicsWorld* world = PhysicsWorld::Of(engine);
    ZoneCounter* counter = nullptr;
    GameObject* tractor = nullptr;

    Level1Scene() {
        CreateHeightfield(engine, "Terrain", {-kSize / 2, 0, -kSize / 2}, {kSize, 10, kSize}, kResolution,
                          Hills());
        GameObject& truck = SpawnTruck(engine, {}, {0, 6, 0}, 0);
        tractor = &truck;
        truck.GetComponent<VehicleController>()->topSpeed = 40;
        counter = &truck.AddComponent<ZoneCounter>();
        GameObject& trailer = SpawnTrailer(engine, {}, {0, 6.5f, -12}, 0);
        for (int i = 0; i < 10; ++i) {
            float a = static_cast<float>(i) * 0.628f;
            CreateZone(engine, "Zone" + std::to_string(i), "SpeedBraker",
                       {35 - 35 * std::cos(a), 4, 35 * std::sin(a)}, {10, 6, 10});
        }
        for (int i = 0; i < 6; ++i) {
            GameObject& rock = engine.CreateObject("Rock");
            rock.transform().SetPosition({-60.0f + 25.0f * static_cast<float>(i), 4, 80});
            rock.AddComponent<BoxCollider>(Vec3{3, 2, 3}, false);
        }
        for (int i = 0; i < 30; ++i) engine.RunFrame();
        PlaceTrailerBehind(truck, trailer);
        trailer.GetComponent<TrailerController>()->Attach(*truck.GetComponent<VehicleController>());
        GameObject& crate = engine.CreateObject("Crate");
        crate.transform().SetPosition(trailer.transform().TransformPoint({0, kTrailerBedTop + 0.71f, -0.5f}));
        crate.transform().SetRotation(trailer.transform().rotation());
        crate.AddComponent<Rigidbody>().mass = 400;
        crate.AddComponent<BoxCollider>(Vec3{2.2f, 1.4f, 5}, false);
        VehicleInput::Set(0.7f, 0.5f, 0);
        for (int i = 0; i < 300; ++i) engine.RunFrame();
    }
};

void BM_PhysicsWorldStep(benchmark::State& state) {
    Level1Scene scene;
    for (auto _ : state) scene.world->Step(kStep);
    state.counters["zone_enters"] = scene.counter->enters;
}
BENCHMARK(BM_PhysicsWorldStep);

void BM_BareBulletStep(benchmark::State& state) {
    Level1Scene scene;
    BareBulletCopy bare(*scene.world);
    // The bare world is driven by the controls the world computed for the same steps.
    for (auto _ : state) {
        state.PauseTiming();
        scene.world->Step(kStep);
        bare.MirrorControls(*scene.world);
        state.ResumeTiming();
        bare.Step(kStep);
    }
}
BENCHMARK(BM_BareBulletStep);

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

double Mean(const std::vector<double>& v) {
    return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

// Alternates one step of each, so both see the same machine at the same moment.
void BM_PhysicsStepAgainstBare(benchmark::State& state) {
    Level1Scene scene;
    BareBulletCopy bare(*scene.world);
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        scene.world->Step(kStep);
        bare.MirrorControls(*scene.world);
        Clock::time_point t1 = Clock::now();
        bare.Step(kStep);
        Clock::time_point t2 = Clock::now();
        ours.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        theirs.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    state.counters["ratio"] = Mean(ours) / std::max(1e-9, Mean(theirs));
    state.counters["ours_mean_us"] = Mean(ours);
    state.counters["ours_p50_us"] = Percentile(ours, 0.50);
    state.counters["ours_p99_us"] = Percentile(ours, 0.99);
    state.counters["bare_mean_us"] = Mean(theirs);
    state.counters["bare_p99_us"] = Percentile(theirs, 0.99);
    state.counters["zone_enters"] = scene.counter->enters;
    // How far the two copies of the truck drifted apart (they should stay close to be comparable).
    Vec3 centre =
        scene.tractor->transform().TransformPoint(scene.tractor->GetComponent<Rigidbody>()->centerOfMass);
    state.counters["drift_m"] = Vec3::Distance(centre, bare.BodyPosition(0));
}
BENCHMARK(BM_PhysicsStepAgainstBare)->Iterations(3000);

// A level screen as the menu opens it, the truck under way for two seconds.
struct LevelScreenPhysics {
    explicit LevelScreenPhysics(int level) {
        RunState::LevelToPlay = level;
        game.engine().Boot("PlayScene");
        VehicleInput::Set(0.6f, 0.25f, 0);
        for (int i = 0; i < 120; ++i) game.RunFrame();
        world = PhysicsWorld::Of(game.engine());
    }
    ~LevelScreenPhysics() { VehicleInput::Set(0, 0, 0); }
    Game game{GameOptions{}};
    PhysicsWorld* world = nullptr;
};

void BM_LevelPhysicsAgainstBare(benchmark::State& state) {
    LevelScreenPhysics screen(static_cast<int>(state.range(0)));
    BareBulletCopy bare(*screen.world);
    auto ours = [&] {
        screen.world->Step(kStep);
        bare.MirrorControls(*screen.world);
    };
    for (auto _ : state)
        bench::ReportRatio(state, bench::Interleave(
                                      ours, [&] { bare.Step(kStep); }, 12, 150));
    std::vector<double> steps;
    for (int i = 0; i < 1500; ++i) {
        Clock::time_point t0 = Clock::now();
        screen.world->Step(kStep);
        steps.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    state.counters["ours_p99_us"] = bench::Percentile(steps, 0.99);
    state.counters["ours_p50_us"] = bench::Percentile(steps, 0.50);
    state.counters["bodies"] = static_cast<double>(bare.bodyCount());
}
BENCHMARK(BM_LevelPhysicsAgainstBare)->Arg(1)->Arg(8)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
