#pragma once
// The game in a window: the desktop front end around one run of the app, stepped at real time; and
// pictures of scenario runs for the command line, the tests and the documentation.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace hg {

class Engine;

struct DesktopOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    std::string audioDevice;  // empty: the default device
    bool sound = true;
    // Empty: a fresh store in memory (the game for a player passes PlayerStorePath() of the store).
    std::string storePath;
    // The player's own game: without a store path the player is told that nothing is saved.
    bool playerStore = false;
    std::string configPath;
    double fps = 60.0;
    // Frame pacing for this run, remembered in the store (unset: as stored, else a cap of 60 with vsync).
    std::optional<int> frameCap;  // 30, 60, or 0 for unlimited
    std::optional<bool> vsync;
    uint64_t seed = 1;
    // A level to drive straight away once the menu is up (0: stay on the menu).
    int demoLevel = 0;
    // With a path every input of the session is recorded there as a scenario that replays it
    // headless (advertisements then close by themselves, as they do in a scenario).
    std::string recordPath;
    // Hooks for a driver of the game in the window (the autopilot demo). `beforeStart` runs once the
    // run is set up, before the first screen opens (the run state can be prepared there);
    // `firstScreen` is the screen opened first (empty: "Loading", as the app starts);
    // `beforeFrame` runs before every frame, after the player's controls were read, so that what it
    // hands the vehicle wins; it returns false to end the run.
    std::function<void(Engine&)> beforeStart;
    std::string firstScreen;
    std::function<bool(Engine&)> beforeFrame;
    // With a path the run ends after saving a picture at `screenshotAt` seconds of real time.
    std::string screenshotPath;
    double screenshotAt = 0.0;

    // The player's game: the window opens as it was left (size, place, full screen) and the sound
    // plays on the device chosen last, wherever the command line chose nothing; changes are kept in
    // the store.
    bool rememberWindow = false;
    bool sizeChosen = false, fullscreenChosen = false, audioDeviceChosen = false;
    // Where F12 saves its pictures (empty: the current folder).
    std::string picturesFolder;
    // Where the debug log's error lines go besides standard error (empty: nowhere else).
    std::string logPath;
    // A font file tried before the system's.
    std::string fontPath;
};

// Whether a window can be opened here (a display, or SDL's offscreen driver asked for).
bool DesktopAvailable();

// Plays the game in a window until the player closes it (or the back key quits on the menu).
// Returns the exit status: 0, or 1 when no window could be opened (the reason is on standard error).
int RunDesktop(const DesktopOptions& options);

struct ScenarioPicture {
    std::string scenarioPath;  // a file, or "-" for standard input
    std::string picturePath;   // PNG
    double at = 0.0;           // seconds of real time since the start
    int width = 1280, height = 720;
    std::string storePath, configPath;
    double fps = 60.0;
    uint64_t seed = 1;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows from the top, 4 bytes a pixel
};

enum class PictureStatus {
    Taken,
    // A line of the scenario could not be read or run (the message names it); the lines before
    // it have run.
    BadScenario,
    // No picture: no OpenGL context here, or the file could not be written.
    Failed,
};

// Plays the scenario read from `scenario` to its end without a visible window and draws the moment
// `picture.at` seconds of real time after the start into `out` (the scenario runs on idle frames up
// to that moment when it ends sooner). The scenario's JSON lines go to `json` when it is given.
PictureStatus RenderScenarioPicture(const ScenarioPicture& picture, std::istream& scenario, Picture& out,
                                    std::string& error, std::ostream* json = nullptr);

// The same, from the scenario file (or standard input for "-"), saved as a PNG at `picturePath`.
PictureStatus RenderScenarioScreenshot(const ScenarioPicture& picture, std::string& error,
                                       std::ostream* json = nullptr);

}  // namespace hg
