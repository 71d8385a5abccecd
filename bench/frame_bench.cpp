// Whole frames of the desktop game at 1280 x 720 on the software renderer, as the window shows them:
// the menu, the level-select screen (its first frames draw the level cards' pictures) and levels 1, 8
// and 16 at quality levels 0, 2 and 4, split into game logic, physics and
// drawing, the drawing including the present (the copy into the window and the swap). With a
// display the window is a real one (run it under Xvfb); without, it is hidden and nothing is shown.
//   frame_bench [--save-pictures DIR] [benchmark flags]
// saves the last drawn frame of each case into DIR for a look at what was measured.
#include <benchmark/benchmark.h>

#ifdef HAULAGE_DESKTOP

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/core/engine.h"
#include "platform/desktop/front_end.h"
#include "platform/desktop/input/pointer_input.h"
#include "platform/desktop/render/png.h"
#include "platform/desktop/window.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/render.h"
#include "progress/run_state.h"

using namespace hg;

namespace {

using Clock = std::chrono::steady_clock;
std::string gPictureDir;

double Since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Times the subsystems' fixed steps (the physics world) of every frame: one probe runs before the
// services' steps, one after.
struct StepProbe : Subsystem {
    StepProbe* start = nullptr;
    Clock::time_point began;
    double totalMs = 0;
    void OnFixedStep(float) override {
        if (start)
            totalMs += Since(start->began);
        else
            began = Clock::now();
    }
};

class FrameRig {
  public:
    explicit FrameRig(int quality) : game_(GameOptions{}), front_(game_.engine()) {
        desktop::FrontEndOptions o;
        o.window.hidden = !desktop::DisplayAvailable();
        o.window.vsync = false;
        o.sound = false, o.presentAds = false, o.input = false;
        opened_ = front_.Open(o, error_);
        Engine& e = game_.engine();
        std::vector<Subsystem*> services = e.subsystems();
        for (Subsystem* s : services) e.RemoveSubsystem(s);
        e.AddSubsystem(&before_);
        for (Subsystem* s : services) e.AddSubsystem(s);
        after_.start = &before_;
        e.AddSubsystem(&after_);
        game_.engine().store().SetInt("QualitySetting", quality == 4 ? 3 : (quality == 2 ? 2 : 1));
        game_.Start();
    }
    ~FrameRig() {
        game_.engine().RemoveSubsystem(&before_);
        game_.engine().RemoveSubsystem(&after_);
    }
    bool opened() const { return opened_; }
    const std::string& error() const { return error_; }
    Engine& engine() { return game_.engine(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            game_.RunFrame();
            front_.AfterFrame();
        }
    }
    void Level(int level) {
        Frames(90);
        RunState::LevelToPlay = level;
        game_.engine().LoadScene("PlayScene");
        Frames(60);
    }

    // Through the garage to the level-select screen, as the player taps.
    void LevelSelect() {
        Frames(90);
        for (const char* step : {"OnMainPlayButton", "TruckScrPlayButton", "TrailerScrPlayButton"}) {
            desktop::PressNamedButton(game_.engine(), step);
            Frames(60);
        }
    }

    struct Times {
        double logic, physics, draw, total;
        bool drawn;
    };
    Times Frame() {
        double physicsBefore = after_.totalMs;
        auto t0 = Clock::now();
        game_.RunFrame();
        front_.AfterFrame();
        double run = Since(t0);
        auto t1 = Clock::now();
        const bool drawn = front_.Draw(true);
        front_.Finish();
        double draw = Since(t1);
        double physics = after_.totalMs - physicsBefore;
        return {run - physics, physics, draw, run + draw, drawn};
    }
    void SavePicture(const std::string& name) {
        if (gPictureDir.empty()) return;
        std::string error;
        if (!front_.SaveScreenshot(gPictureDir + "/" + name + ".png", error))
            fprintf(stderr, "%s\n", error.c_str());
    }

  private:
    Game game_;
    desktop::FrontEnd front_;
    StepProbe before_, after_;
    bool opened_ = false;
    std::string error_;
};

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

void Measure(benchmark::State& state, int level) {
    const int quality = static_cast<int>(state.range(0));
    FrameRig rig(quality);
    if (!rig.opened()) {
        state.SkipWithError(("no GL context: " + rig.error()).c_str());
        return;
    }
    if (level < 0) {
        rig.LevelSelect();
    } else if (level > 0) {
        rig.Level(level);
        // Drive on with a little steering so that the view and the physics keep changing.
        VehicleInput::Set(0.8f, 0.15f, 0);
    } else {
        rig.Frames(120);
    }
    std::vector<double> totals;
    double logic = 0, physics = 0, draw = 0, drawn = 0;
    for (auto _ : state) {
        FrameRig::Times t = rig.Frame();
        totals.push_back(t.total);
        logic += t.logic, physics += t.physics, draw += t.draw, drawn += t.drawn ? 1 : 0;
    }
    VehicleInput::Set(0, 0, 0);
    const double n = static_cast<double>(std::max<size_t>(1, totals.size()));
    double mean = (logic + physics + draw) / n;
    state.counters["fps"] = mean > 0 ? 1000.0 / mean : 0;
    state.counters["p50_ms"] = Percentile(totals, 0.5);
    state.counters["p99_ms"] = Percentile(totals, 0.99);
    state.counters["worst_ms"] = Percentile(totals, 1.0);
    state.counters["logic_ms"] = logic / n;
    state.counters["physics_ms"] = physics / n;
    state.counters["draw_ms"] = draw / n;
    state.counters["mean_ms"] = mean;
    // The share of frames the window drew (the others looked like the last one shown).
    state.counters["drawn"] = drawn / n;
    const std::string screen =
        level > 0 ? "level" + std::to_string(level) : std::string(level < 0 ? "level_select" : "menu");
    rig.SavePicture(screen + "_q" + std::to_string(quality));
}

void BM_MenuFrame(benchmark::State& state) {
    Measure(state, 0);
}
void BM_LevelSelectFrame(benchmark::State& state) {
    Measure(state, -1);
}
void BM_Level1Frame(benchmark::State& state) {
    Measure(state, 1);
}
void BM_Level8Frame(benchmark::State& state) {
    Measure(state, 8);
}
void BM_Level16Frame(benchmark::State& state) {
    Measure(state, 16);
}

BENCHMARK(BM_MenuFrame)->Arg(0)->Arg(2)->Arg(4)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelSelectFrame)->Arg(0)->Arg(4)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level1Frame)->Arg(0)->Arg(2)->Arg(4)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level8Frame)->Arg(0)->Arg(2)->Arg(4)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level16Frame)->Arg(0)->Arg(2)->Arg(4)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--save-pictures") == 0 && i + 1 < argc) {
            gPictureDir = argv[++i];
            continue;
        }
        args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#else

int main() {
    return 0;
}

#endif
