#pragma once
// The command line of the `haulage` binary.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace hg {

struct CliOptions {
    bool headless = false;
    // A path, or "-" for standard input; empty: play.
    std::string scenario;
    // Empty: a fresh store in memory for scenarios and the demo, the default store for the game.
    std::string storePath;
    // Empty: the installed configuration (data/config.toml), or the built-in defaults.
    std::string configPath;
    double fps = 60.0;
    uint64_t seed = 1;
    // Level of the readable demo (0: the demo's own choice, level 1).
    int demoLevel = 0;
    bool checkLevels = false;
    // Simulated seconds of the soak (0: no soak).
    double soakSeconds = 0.0;
    std::string recordPath;
    std::string screenshotPath;
    double screenshotAt = 0.0;
    // The window's settings; what the command line does not choose, the player's game remembers.
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool windowed = false;
    std::string audioDevice;
    bool sizeChosen = false, audioDeviceChosen = false;
    bool listAudioDevices = false;
    // Empty: HAULAGE_DATA_DIR, else the installation's data, else the source tree's.
    std::string dataDir;
    // Frame pacing, remembered once given: "30", "60" or "unlimited"; "on" or "off".
    std::string frameCap;
    std::string vsync;
};

// Reads the command line into `options`. Returns an exit status when the program ends here: 0 after
// --help or --version, 2 after a usage error (the message went to `err`).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, CliOptions& options, std::ostream& out,
                                    std::ostream& err);

// Runs what the options ask for and returns the exit status.
int RunHaulage(const CliOptions& options);

// The folder with the game's data without --data-dir: HAULAGE_DATA_DIR, an installation's
// share/haulage beside the binary, else (for a binary in its build folder) the source tree's data
// folder; empty when there is none.
std::string DataDir();

}  // namespace hg
