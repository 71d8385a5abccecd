/*
 * Turns command-line arguments into options and runs the one mode they select, giving back its
 * exit status. ParseCommandLine binds the options to a CliOptions and notes which window settings
 * were really typed. RunHaulage then resolves the data folder, points the level and vehicle
 * loaders at it, loads the configuration and hands over to a mode. That order matters because the
 * installed configuration is looked for in the data folder. When several modes are asked for, the
 * first matching test in RunHaulage wins. Failure messages go to standard error, apart from the
 * JSON lines on standard output.
 */
#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/audio_devices.h"
#include "app/automation/json_events.h"
#include "app/automation/recorder.h"
#include "app/automation/scenario.h"
#include "app/data_dir.h"
#include "app/desktop_app.h"
#include "app/error_log.h"
#include "app/frame_pacing.h"
#include "app/game.h"
#include "app/robot/autopilot_run.h"
#include "app/robot/demo.h"
#include "app/robot/soak.h"
#include "app/user_folders.h"
#include "app/version.h"
#include "platform/data/config.h"
#include "platform/data/level_check.h"
#include "platform/data/level_data.h"
#include "platform/data/vehicle_table.h"

namespace hg {

namespace {

namespace fs = std::filesystem;

// Both statuses are also spelled out in kExitCodes, the footer of --help, so the text has to
// change along with them.
constexpr int kCannotRun = 1;
constexpr int kBadInput = 2;
constexpr int kLevelCount = 16;

constexpr const char* kExitCodes =
    "Exit status:\n"
    "  0  the game ended normally: a scenario ran to its end, the checked levels are sound\n"
    "  1  the game could not run (no game data, no window, a file it could not write), or a\n"
    "     level failed its check or was lost by the demo\n"
    "  2  bad input: an unknown option, a scenario line or a configuration that cannot be read";

// Each option writes straight into its field of `o`, so `o` has to stay alive until parsing is
// over. An option that is not given leaves the field's default as it was.
void AddOptions(CLI::App& app, CliOptions& o) {
    app.add_flag("--headless", o.headless, "Run without a window");
    app.add_option("--scenario", o.scenario,
                   "Play the commands of FILE (- reads standard input) and print JSON lines")
        ->type_name("FILE|-");
    app.add_option("--store", o.storePath,
                   "The progress store file (default: a fresh store in memory for scenarios and the demo, "
                   "the player's store for the game)")
        ->type_name("PATH");
    app.add_option("--config", o.configPath, "The game's configuration (links, ad identifiers, banners)")
        ->type_name("PATH");
    // The lower bound keeps the rate away from zero, since a frame's length is worked out as 1 /
    // fps: 60 gives about 0.0167 s.
    app.add_option("--fps", o.fps, "Frames per second of the virtual clock (default 60)")
        ->type_name("N")
        ->check(CLI::Range(1.0, 10000.0));
    app.add_option("--seed", o.seed, "Seed of the engine's randomness (default 1)")->type_name("N");
    // The range starts at 1 because a demoLevel of 0 tells RunHaulage that no demo was asked for.
    app.add_option(
           "--demo", o.demoLevel,
           "The autopilot plays level LEVEL (1 to 16): in the window, or with --headless as progress lines")
        ->type_name("LEVEL")
        ->check(CLI::Range(1, kLevelCount));
    app.add_flag("--check-levels", o.checkLevels, "Check the sixteen level files and report what is wrong");
    app.add_option(
           "--soak", o.soakSeconds,
           "Play at random (seeded by --seed) for SECONDS of simulated time, as fast as possible, checking "
           "the game's invariants every frame")
        ->type_name("SECONDS")
        ->check(CLI::PositiveNumber);
    app.add_option("--record", o.recordPath, "Record the session as a scenario in FILE")->type_name("FILE");
    auto* shot =
        app.add_option("--screenshot", o.screenshotPath,
                       "Save a PNG of the screen at --at to PATH: of a --scenario run (drawn without "
                       "a window), or of the window, which then closes")
            ->type_name("PATH");
    // Giving --at without --screenshot is a usage error, which is why the pointer to that option
    // was kept.
    app.add_option("--at", o.screenshotAt, "When --screenshot takes its picture, in seconds of real time")
        ->type_name("SECONDS")
        ->check(CLI::NonNegativeNumber)
        ->needs(shot);
    app.add_option("--width", o.width, "Window width in pixels")
        ->type_name("PIXELS")
        ->check(CLI::Range(320, 16384));
    app.add_option("--height", o.height, "Window height in pixels")
        ->type_name("PIXELS")
        ->check(CLI::Range(240, 16384));
    // Kept so that --windowed can exclude it: giving both is a usage error.
    auto* fullscreen =
        app.add_flag("--fullscreen", o.fullscreen, "Open the window full screen (F11 switches)");
    app.add_flag("--windowed", o.windowed, "Open a plain window, not full screen")->excludes(fullscreen);
    app.add_option("--audio-device", o.audioDevice,
                   "Name of the audio output device (see --list-audio-devices; \"default\": the system's)")
        ->type_name("NAME");
    app.add_flag("--list-audio-devices", o.listAudioDevices, "Print the audio output devices and exit");
    app.add_option("--data-dir", o.dataDir,
                   "The folder with the game's levels, vehicles and configuration (or HAULAGE_DATA_DIR)")
        ->type_name("DIR");
    // Stays text so that an empty string can mean "not given"; WindowOptionsFor converts it.
    app.add_option("--frame-cap", o.frameCap, "Pictures a second at most, remembered (default 60)")
        ->check(CLI::IsMember({"30", "60", "unlimited"}));
    app.add_option("--vsync", o.vsync, "Wait for the display's refresh, remembered (default on)")
        ->check(CLI::IsMember({"on", "off"}));
    // The parser reports --version by throwing, as it does for --help, so it passes through the
    // catch in ParseCommandLine and ends with status 0.
    app.set_version_flag("--version", VersionLine(), "Print the version and exit");
    app.footer(kExitCodes);
}

// Which of the window's settings the command line chose (the rest the player's game remembers).
void NoteChoices(const CLI::App& app, CliOptions& o) {
    // Counts what was typed instead of comparing with the defaults, so --width 1280 is a choice
    // even though 1280 is the default. One of the two is enough: with --width 800 alone the sum is
    // 1, and the default height of 720 counts as chosen too.
    o.sizeChosen = app.count("--width") + app.count("--height") > 0;
    o.audioDeviceChosen = app.count("--audio-device") > 0;
}

// A loader failure or a missing feature: one line on standard error and the bad-input status.
int Refuse(const std::string& message) {
    std::cerr << "haulage: " << message << '\n';
    return kBadInput;
}

bool IsFile(const fs::path& p) {
    // With the error code a path that is missing or cannot be examined gives false; the overload
    // without it could throw.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The configuration of this run: --config, else the installed file, else the built-in defaults.
bool LoadConfiguration(const CliOptions& o, std::string& error) {
    std::string path = o.configPath;
    if (path.empty()) {
        fs::path installed = fs::path(o.dataDir) / "config.toml";
        // Only the installed file may be missing without complaint. A path from --config goes on
        // to the loader, whose failure is reported.
        if (!IsFile(installed)) return true;
        path = installed.string();
    }
    // Filled locally first, so a file that fails to load never reaches SetConfig.
    GameConfig config;
    if (!LoadConfigFile(path, config, error)) return false;
    SetConfig(std::move(config));
    return true;
}

// A scenario file that can be read: a folder opens like a file and then reads as nothing.
bool OpenScenario(const std::string& path, std::ifstream& file, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        error = "cannot read the scenario " + path + ": it is a folder";
        return false;
    }
    file.open(path);
    if (!file) error = "cannot open the scenario " + path + ": " + std::strerror(errno);
    return static_cast<bool>(file);
}

// The second copy of the game on one store file stops before it does anything.
int RefuseStoreInUse(const std::string& storePath) {
    std::cerr << "haulage: Haulage is already running with this progress file (" << storePath << ")\n";
    return 1;
}

// Opens the scenario and the recording before it makes the game, so a bad path ends the run early.
// The result is the runner's status unless the recording cannot be finished.
int RunScenario(const CliOptions& o) {
    std::ifstream file;
    // For "-" this stays on standard input. Otherwise it points at `file`, which therefore has to
    // live until the runner has read its last line.
    std::istream* in = &std::cin;
    if (o.scenario != "-") {
        if (std::string error; !OpenScenario(o.scenario, file, error)) return Refuse(error);
        in = &file;
    }
    // The sink outlives the game: closing the app may still report something.
    JsonEventSink events(std::cout);
    GameOptions options;
    options.fps = o.fps;
    options.storePath = o.storePath;
    options.configPath = o.configPath;
    options.seed = o.seed;
    options.events = &events;
    options.announceSaves = true;
    std::unique_ptr<RecordingFile> recording;
    if (!o.recordPath.empty()) {
        std::string error;
        RecordingSetup setup{o.fps, o.seed, o.storePath, o.configPath, o.scenario};
        recording = RecordingFile::Create(o.recordPath, setup, error);
        if (!recording) return Refuse(error);
    }
    Game game(std::move(options));
    // Checked before the runner exists, so no scenario command is played on a store that another
    // copy holds.
    if (game.storeInUse()) return RefuseStoreInUse(o.storePath);
    ScenarioRunner runner(game, std::cout);
    if (recording) runner.SetRecorder(&recording->recorder());
    int status = runner.Run(*in, std::cerr);
    // Shutting down comes before the flush, so that events reported while closing are written out
    // too.
    game.Shutdown();
    std::cout.flush();
    // A recording that fails to close outweighs the scenario's result: a run that ended with 0
    // still returns 1.
    if (std::string error; recording && !recording->Close(error)) {
        std::cerr << "haulage: " << error << '\n';
        return 1;
    }
    return status;
}

// Needs the resolved data folder in `o.dataDir`, since the font path is built on it; RunHaulage
// passes a copy of the options that has it.
DesktopOptions WindowOptionsFor(const CliOptions& o) {
    DesktopOptions d;
    d.width = o.width, d.height = o.height;
    d.fullscreen = o.fullscreen;
    d.audioDevice = o.audioDevice;
    d.sizeChosen = o.sizeChosen;
    // Either flag is a choice: --windowed gives fullscreen false but chosen true, while no flag at
    // all gives false for both.
    d.fullscreenChosen = o.fullscreen || o.windowed;
    d.audioDeviceChosen = o.audioDeviceChosen;
    d.picturesFolder = PicturesFolder(UserEnvironment::OfThisProcess());
    d.logPath = PlayerLogPath();
    d.fontPath = (fs::path(o.dataDir) / "fonts" / "interface.ttf").string();
    // Here an empty path becomes the player's own store, whereas RunScenario passes it on empty.
    d.storePath = o.storePath.empty() ? PlayerStorePath() : o.storePath;
    d.playerStore = true;
    d.configPath = o.configPath;
    d.fps = o.fps;
    d.seed = o.seed;
    d.recordPath = o.recordPath;
    d.screenshotPath = o.screenshotPath;
    d.screenshotAt = o.screenshotAt;
    // This and vsync stay unset when not given, so the remembered pacing applies; "off" is
    // different, a set value of false.
    if (!o.frameCap.empty()) d.frameCap = ParseFrameCap(o.frameCap);
    if (!o.vsync.empty()) d.vsync = o.vsync == "on";
    return d;
}

// --screenshot: a scenario's moment drawn without a window, or the window's own at --at.
int TakePicture(const CliOptions& o) {
    if (o.scenario.empty()) {
        if (o.headless || !DesktopAvailable())
            return Refuse("--screenshot without --scenario needs a window");
        return RunDesktop(WindowOptionsFor(o));
    }
    ScenarioPicture p;
    p.scenarioPath = o.scenario;
    p.picturePath = o.screenshotPath;
    p.at = o.screenshotAt;
    p.width = o.width, p.height = o.height;
    p.storePath = o.storePath, p.configPath = o.configPath;
    p.fps = o.fps, p.seed = o.seed;
    std::string error;
    // Tested up front because the renderer simply opens the path, which can succeed for a folder.
    if (std::error_code ec; fs::is_directory(o.scenario, ec))
        return Refuse("cannot read the scenario " + o.scenario + ": it is a folder");
    PictureStatus status = RenderScenarioScreenshot(p, error, &std::cout);
    std::cout.flush();
    if (status == PictureStatus::Taken) return 0;
    std::cerr << (status == PictureStatus::BadScenario ? "" : "haulage: ") << error << '\n';
    return status == PictureStatus::BadScenario ? kBadInput : 1;
}

// The game for a player: the window when there is a display, else the readable demo.
// Without a display the player sees the headless demo: a walk through the menu into level 1, then
// the autopilot wins level 1. Its exit status says whether the level was won.
int RunInteractive(const CliOptions& o) {
    if (!o.headless && DesktopAvailable()) {
        DesktopOptions d = WindowOptionsFor(o);
        d.rememberWindow = true;
        return RunDesktop(d);
    }
    if (!o.headless) std::cout << "No display found: playing the headless demo of level 1.\n";
    DemoOptions demo;
    demo.level = 1;
    demo.storePath = o.storePath;
    demo.fps = o.fps;
    demo.seed = o.seed;
    // The autopilot only starts after the walk through the menu has succeeded; otherwise the
    // walk's status is the result.
    if (int status = RunDemo(demo, std::cout); status != 0) return status;
    AutopilotRunOptions run;
    run.level = 1;
    run.fps = o.fps;
    run.seed = o.seed;
    return RunAutopilotDemo(run, true, std::cout);
}

// The autopilot plays one level; the exit status tells whether it was won.
int RunDemoLevel(const CliOptions& o) {
    AutopilotRunOptions run;
    run.level = o.demoLevel;
    run.fps = o.fps;
    run.seed = o.seed;
    run.storePath = o.storePath;
    return RunAutopilotDemo(run, o.headless, std::cout, WindowOptionsFor(o));
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, const char* const* argv, CliOptions& options, std::ostream& out,
                                    std::ostream& err) {
    CLI::App app{
        "Haulage: drive a truck, hitch the trailer and park it. Without a window it plays a demo;\n"
        "with --headless --scenario FILE it plays a scenario and prints what happens as JSON lines.",
        "haulage"};
    AddOptions(app, options);
    try {
        // Throws for --help and --version as well as for mistakes, so NoteChoices sees only a
        // command line that is to be carried out.
        app.parse(argc, argv);
        NoteChoices(app, options);
    } catch (const CLI::ParseError& e) {
        int status = app.exit(e, out, err);
        // The library has its own nonzero codes for different mistakes; they all become 2, as
        // kExitCodes promises.
        return status == 0 ? 0 : kBadInput;
    }
    return std::nullopt;
}

std::string DataDir() {
    // The reason for a failed search is dropped here; the caller just gets an empty string.
    return FindDataDirForThisBinary("").dir;
}

int RunHaulage(const CliOptions& given) {
    // Answered before the search for data, so the list can be printed without any game data.
    if (given.listAudioDevices) return ListAudioDevices(std::cout, std::cerr);
    DataDirFound data = FindDataDirForThisBinary(given.dataDir);
    if (data.dir.empty()) {
        std::cerr << "haulage: " << data.error << '\n';
        return kCannotRun;
    }
    // Copied because the caller's options are const and the modes read the resolved folder from
    // dataDir.
    CliOptions o = given;
    o.dataDir = data.dir;
    // Has to be set before the first level is read, which the level check below already does.
    SetLevelDataDir(o.dataDir);
    SetVehicleDataDir(o.dataDir);
    // Comes before the configuration is loaded, so an unreadable config.toml cannot stop a level
    // check.
    if (o.checkLevels) return ReportLevelChecks(std::cout);
    const bool window = !o.headless && DesktopAvailable();
    // A scenario can be recorded without a window, so it is let through and RunScenario makes the
    // recording.
    if (!o.recordPath.empty() && o.scenario.empty() && !window)
        return Refuse(
            "--record without --scenario records a window session: not available yet without a display");
    std::string error;
    if (!LoadConfiguration(o, error)) return Refuse(error);
    // Has to precede the scenario test: TakePicture handles --scenario itself, and RunScenario
    // would play it without drawing anything.
    if (!o.screenshotPath.empty()) return TakePicture(o);
    if (!o.scenario.empty()) return RunScenario(o);
    // The braces fill the soak's options by position, so the values must keep this order.
    if (o.soakSeconds > 0)
        return RunSoakAndReport({o.soakSeconds, o.seed, o.storePath, o.fps, &std::cout}, std::cout);
    if (o.demoLevel > 0) return RunDemoLevel(o);
    return RunInteractive(o);
}

}  // namespace hg
