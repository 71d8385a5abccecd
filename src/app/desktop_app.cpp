#include "app/desktop_app.h"

#ifdef HAULAGE_DESKTOP

#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/automation/json_events.h"
#include "app/automation/recorder.h"
#include "app/automation/scenario.h"
#include "app/desktop_habits.h"
#include "app/error_log.h"
#include "app/frame_pacing.h"
#include "app/game.h"
#include "platform/core/engine.h"
#include "platform/desktop/front_end.h"
#include "platform/desktop/render/png.h"
#include "progress/run_state.h"

namespace hg {

namespace {

using Clock = std::chrono::steady_clock;

// At most this many frames catch up after a stall (a dragged window, a slow picture).
constexpr int kMaxCatchUpFrames = 6;

GameOptions GameOptionsFor(const DesktopOptions& o) {
    GameOptions g;
    g.fps = o.fps;
    g.storePath = o.storePath;
    g.playerStore = o.playerStore;
    g.configPath = o.configPath;
    g.seed = o.seed;
    // The player sees each problem on the screen; standard error gets it with the details.
    g.onStoreProblem = [](const StoreNotice& notice) {
        std::cerr << "haulage: " << notice.text << " (" << notice.detail << ")\n";
    };
    return g;
}

// A second copy of the game on the same store: the window says so until the player quits (or, for a
// picture, until it is taken). The game never starts.
int RefuseInUse(desktop::FrontEnd& front, const DesktopOptions& o) {
    const Clock::time_point start = Clock::now();
    bool pictureDue = !o.screenshotPath.empty();
    while (front.PumpEvents() && front.NoticeUp()) {
        front.Draw();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (pictureDue && seconds >= o.screenshotAt) {
            std::string error;
            if (!front.SaveScreenshot(o.screenshotPath, error)) std::cerr << "haulage: " << error << '\n';
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return 1;
}

// Once the menu is up, a demo level is chosen as the level screen would be entered.
void EnterDemoLevel(Engine& engine, int level, bool& entered) {
    if (entered || level <= 0 || engine.sceneName() != "MainScene") return;
    entered = true;
    RunState::LevelToPlay = level;
    engine.LoadScene("PlayScene");
}

// The pacing the player chose now is remembered; what was remembered applies otherwise.
FramePacing PacingFor(const DesktopOptions& o, ProgressStore& store) {
    FramePacing p = ReadFramePacing(store);
    if (o.frameCap) p.frameCap = *o.frameCap;
    if (o.vsync) p.vsync = *o.vsync;
    if (o.frameCap || o.vsync) WriteFramePacing(store, p);
    return p;
}

void SleepUntil(Clock::time_point start, double seconds) {
    const double wait = seconds - std::chrono::duration<double>(Clock::now() - start).count();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

// The window's inputs, written into a recording.
class RecordingObserver final : public desktop::InputObserver {
  public:
    explicit RecordingObserver(Recorder& r) : recorder_(r) {}
    void Pressed(std::string_view button) override { recorder_.Press(button); }
    void SliderSet(std::string_view slider, float value) override { recorder_.Slider(slider, value); }
    void BackKey() override { recorder_.Key("back"); }
    void Drive(float throttle, float steer, float brake) override { recorder_.Drive(throttle, steer, brake); }

  private:
    Recorder& recorder_;
};

}  // namespace

bool DesktopAvailable() {
    return desktop::DisplayAvailable();
}

int RunDesktop(const DesktopOptions& o) {
    // The window has no JSON output: error lines of the debug log go to standard error and the log.
    ErrorLog errorLog(o.logPath, std::cerr);
    Game game(GameOptionsFor(o));
    Engine& engine = game.engine();
    engine.AddEventSink(&errorLog);
    desktop::FrontEnd front(engine);
    desktop::FrontEndOptions fo;
    fo.window.width = o.width, fo.window.height = o.height;
    fo.window.fullscreen = o.fullscreen;
    const FramePacing pacing = PacingFor(o, engine.store());
    fo.window.vsync = pacing.vsync;
    fo.audioDevice = o.audioDevice;
    fo.sound = o.sound;
    fo.soundInBackground = true;
    fo.picturesFolder = o.picturesFolder;
    if (!o.fontPath.empty()) fo.fontPaths.push_back(o.fontPath);
    ApplyRememberedWindow(engine.store(), o, fo);
    std::string error, warning;
    std::unique_ptr<RecordingFile> recording;
    std::unique_ptr<RecordingObserver> observer;
    if (!o.recordPath.empty() && (o.beforeFrame || !o.firstScreen.empty())) {
        std::cerr << "haulage: a run driven by a demo can not be recorded\n";
        return 1;
    }
    if (!o.recordPath.empty()) {
        recording = RecordingFile::Create(
            o.recordPath, RecordingSetup{o.fps, o.seed, o.storePath, o.configPath, ""}, error);
        if (!recording) {
            std::cerr << "haulage: " << error << '\n';
            return 1;
        }
        // A replay closes advertisements at the next frame; so does a recorded session.
        fo.presentAds = false;
        observer = std::make_unique<RecordingObserver>(recording->recorder());
        if (o.demoLevel > 0)
            std::cerr << "haulage: a recorded session starts on the menu; choose the level there\n";
    }
    const int demoLevel = recording ? 0 : o.demoLevel;
    if (!front.Open(fo, error, &warning)) {
        std::cerr << "haulage: " << error << '\n';
        return 1;
    }
    if (!warning.empty()) std::cerr << "haulage: " << warning;
    if (game.storeInUse()) return RefuseInUse(front, o);
    front.SetInputObserver(observer.get());
    front.SetWindowHooks(DesktopHabits(engine, o, recording ? &recording->recorder() : nullptr));
    RememberChosenAudioDevice(engine.store(), o, front);

    if (o.beforeStart) o.beforeStart(engine);
    if (o.firstScreen.empty() || !engine.HasScreen(o.firstScreen))
        game.Start();
    else
        engine.Boot(o.firstScreen);
    if (recording) recording->recorder().Start();
    const double frameSeconds = 1.0 / o.fps;
    const double showEvery = ShowInterval(pacing, front.RefreshRate(), frameSeconds);
    // With vsync the swap itself waits for the display; the loop wakes a little early for it.
    const double vsyncLead = pacing.vsync ? 0.002 : 0.0;
    double nextShow = 0;
    bool markFirstFrame = std::getenv("HAULAGE_MARK_FIRST_FRAME") != nullptr;
    const Clock::time_point start = Clock::now();
    bool demoEntered = false;
    BackgroundPause backgroundPause;
    double dropped = 0;
    bool pictureTaken = o.screenshotPath.empty();
    bool driverDone = false;
    while (!engine.quitRequested() && !driverDone) {
        // Closing the window ends the app the way the back key does on the menu.
        if (!front.PumpEvents()) {
            Application::Quit();
            if (recording) recording->recorder().Quit();
            break;
        }
        double now = std::chrono::duration<double>(Clock::now() - start).count();
        double due = std::floor(now / frameSeconds) - dropped - static_cast<double>(engine.frame());
        // Frames lost to a stall (a dragged window, a slow disk) are dropped, not replayed.
        if (due > kMaxCatchUpFrames) {
            dropped += due - kMaxCatchUpFrames;
            due = kMaxCatchUpFrames;
        }
        for (int i = 0; i < static_cast<int>(due) && !engine.quitRequested() && !driverDone; ++i) {
            front.BeforeFrame(static_cast<float>(frameSeconds));
            if (o.beforeFrame && !o.beforeFrame(engine)) {
                driverDone = true;
                break;
            }
            game.RunFrame();
            if (recording) recording->recorder().FrameAdvanced();
            front.AfterFrame();
            EnterDemoLevel(engine, demoLevel, demoEntered);
            backgroundPause.Check(engine, o, front, recording ? &recording->recorder() : nullptr);
        }
        now = std::chrono::duration<double>(Clock::now() - start).count();
        // A picture at most every `showEvery`; a frame that looks like the last shown is not drawn.
        if (now + vsyncLead >= nextShow) {
            if (front.Draw() && markFirstFrame) {
                // For the start-up benchmark: the moment the first picture is in the window.
                std::cerr << "haulage: first frame shown" << std::endl;
                markFirstFrame = false;
            }
            nextShow = std::max(nextShow + showEvery, now);
        }
        if (std::string late = front.TakeWarnings(); !late.empty()) std::cerr << "haulage: " << late;
        if (!pictureTaken && engine.realTime() >= o.screenshotAt) {
            pictureTaken = true;
            if (!front.SaveScreenshot(o.screenshotPath, error)) std::cerr << "haulage: " << error << '\n';
            Application::Quit();
        }
        // Sleep until the next game frame or picture is due: a display that ignores vsync never
        // holds the loop back by itself.
        const double nextFrame = (static_cast<double>(engine.frame()) + dropped + 1) * frameSeconds;
        SleepUntil(start, std::min(nextFrame, nextShow - vsyncLead));
    }
    front.SetInputObserver(nullptr);
    front.SetWindowHooks({});
    game.Shutdown();
    if (recording && !recording->Close(error)) {
        std::cerr << "haulage: " << error << '\n';
        return 1;
    }
    return 0;
}

PictureStatus RenderScenarioPicture(const ScenarioPicture& p, std::istream& in, Picture& picture,
                                    std::string& error, std::ostream* json) {
    std::ostringstream discard;
    std::ostream& out = json ? *json : discard;
    // The events go out as a scenario run prints them; the sink outlives the game.
    JsonEventSink events(out);
    GameOptions g;
    g.fps = p.fps, g.storePath = p.storePath, g.configPath = p.configPath, g.seed = p.seed;
    g.events = &events;
    g.announceSaves = true;
    Game game(g);
    if (game.storeInUse()) {
        error = "Haulage is already running with this progress file (" + p.storePath + ")";
        return PictureStatus::Failed;
    }
    desktop::FrontEnd front(game.engine());
    desktop::FrontEndOptions fo;
    fo.window.width = p.width, fo.window.height = p.height;
    fo.window.hidden = true;
    fo.sound = false, fo.presentAds = false, fo.input = false;
    // A single picture shows every level card's picture, however few frames it is drawn in.
    fo.worldPicturesPerFrame = 1000;
    if (!front.Open(fo, error)) return PictureStatus::Failed;

    ScenarioRunner runner(game, out);
    Engine& engine = game.engine();
    bool taken = false;
    auto takeWhenDue = [&] {
        if (taken || !game.started() || engine.realTime() + 1e-9 < p.at) return;
        taken = true;
        front.Draw(false);
        picture.rgba = front.Capture(picture.width, picture.height);
    };
    // Frame commands run one frame at a time so that the picture is taken at its moment.
    auto step = [&](int64_t frames) {
        for (int64_t i = 0; i < frames && !runner.ended(); ++i) {
            runner.Execute(FramesCommand{1});
            front.AfterFrame();
            takeWhenDue();
        }
    };
    std::string line;
    for (int64_t number = 1; !runner.ended() && std::getline(in, line); ++number) {
        ParsedLine parsed = ParseScenarioLine(line);
        std::string failure = parsed.error;
        if (failure.empty() && parsed.command) {
            if (auto* f = std::get_if<FramesCommand>(&*parsed.command))
                step(f->count);
            else if (auto* r = std::get_if<RunCommand>(&*parsed.command))
                step(static_cast<int64_t>(std::llround(r->seconds * p.fps)));
            else
                failure = runner.Execute(*parsed.command);
        }
        if (!failure.empty()) {
            error = "line " + std::to_string(number) + ": " + failure;
            game.Shutdown();
            return PictureStatus::BadScenario;
        }
    }
    while (!taken && !runner.ended()) step(1);
    if (!taken) takeWhenDue();
    game.Shutdown();
    if (picture.rgba.empty()) {
        error = "the scenario ended before its picture was due";
        return PictureStatus::Failed;
    }
    return PictureStatus::Taken;
}

PictureStatus RenderScenarioScreenshot(const ScenarioPicture& p, std::string& error, std::ostream* json) {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (p.scenarioPath != "-") {
        file.open(p.scenarioPath);
        if (!file) {
            error = "cannot open the scenario " + p.scenarioPath;
            return PictureStatus::Failed;
        }
        in = &file;
    }
    Picture picture;
    PictureStatus status = RenderScenarioPicture(p, *in, picture, error, json);
    if (status != PictureStatus::Taken) return status;
    return desktop::WritePng(p.picturePath, picture.width, picture.height, picture.rgba, error)
               ? PictureStatus::Taken
               : PictureStatus::Failed;
}

}  // namespace hg

#else

#include <iostream>

namespace hg {

bool DesktopAvailable() {
    return false;
}

int RunDesktop(const DesktopOptions&) {
    std::cerr << "haulage: this build has no window (built without HAULAGE_DESKTOP)\n";
    return 1;
}

PictureStatus RenderScenarioPicture(const ScenarioPicture&, std::istream&, Picture&, std::string& error,
                                    std::ostream*) {
    error = "this build cannot draw pictures (built without HAULAGE_DESKTOP)";
    return PictureStatus::Failed;
}

PictureStatus RenderScenarioScreenshot(const ScenarioPicture&, std::string& error, std::ostream*) {
    error = "this build cannot draw pictures (built without HAULAGE_DESKTOP)";
    return PictureStatus::Failed;
}

}  // namespace hg

#endif
