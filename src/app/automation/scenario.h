#pragma once
// Scenarios: text of commands that plays the game as a person would (taps, keys, driving) and drives
// it as a test rig would (advertisement fill, store contents, snapshots). A line is read, checked and
// run before the next one is read, so lines before a bad one have run and standard input can be fed
// while the game runs.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/ads/simulated_ads.h"
#include "platform/core/math.h"
#include "platform/core/scripting.h"
#include "platform/store/store.h"

namespace hg {

class Game;
class Recorder;

struct StoreCommand {
    std::string key;
    StoreValue value;
};
struct AdsFillCommand {
    AdOffer offer;
    bool fill;
};
struct AdsVideoResultCommand {
    ShowResult result;
};
struct AdsPrimaryRewardCommand {
    bool on;
};
struct StartCommand {};
struct FramesCommand {
    int64_t count;
};
struct RunCommand {
    double seconds;
};
struct PressCommand {
    std::string name;
};
struct CallCommand {
    std::string type;
    std::string operation;
    std::vector<ScriptArg> args;
};
struct SliderCommand {
    std::string name;
    float value;
};
struct BackKeyCommand {};
struct DriveCommand {
    float throttle, steer, brake;
};
struct TeleportCommand {
    std::string name;
    Vec3 position;
    std::optional<float> yawDeg;
};
struct DumpCommand {};
struct InspectCommand {
    std::string name;
};
struct QuitCommand {};

using ScenarioCommand =
    std::variant<StoreCommand, AdsFillCommand, AdsVideoResultCommand, AdsPrimaryRewardCommand, StartCommand,
                 FramesCommand, RunCommand, PressCommand, CallCommand, SliderCommand, BackKeyCommand,
                 DriveCommand, TeleportCommand, DumpCommand, InspectCommand, QuitCommand>;

// One word of a line; `quoted` words were written in double quotes.
struct ScenarioWord {
    std::string text;
    bool quoted = false;
};

// Splits a line on spaces; a word in double quotes may hold spaces (and \" or \\). False with
// `error` set when a quote is not closed or touches another word.
bool SplitScenarioWords(std::string_view line, std::vector<ScenarioWord>& words, std::string& error);

struct ParsedLine {
    // Empty for a blank line or a comment.
    std::optional<ScenarioCommand> command;
    // What is wrong with the line; empty when it was read.
    std::string error;
    bool ok() const { return error.empty(); }
};

ParsedLine ParseScenarioLine(std::string_view line);

// Runs commands against one run of the app; snapshots go to `out`, one JSON object a line.
class ScenarioRunner {
  public:
    ScenarioRunner(Game& game, std::ostream& out);

    // Reads and runs `in` line by line. Returns 0 when it ran to its end or to `quit`, 2 when a line
    // could not be read or run (the reason, naming the line, goes to `err`).
    int Run(std::istream& in, std::ostream& err);
    // Runs one command; returns what went wrong, or empty text.
    std::string Execute(const ScenarioCommand& command);
    // After `quit`, or once the app asked to quit by itself: nothing more runs.
    bool ended() const { return ended_; }
    // Every command that runs, and every frame, is also written to `recorder` (null: none).
    void SetRecorder(Recorder* recorder) { recorder_ = recorder; }

  private:
    std::string Do(const StoreCommand& c);
    std::string Do(const AdsFillCommand& c);
    std::string Do(const AdsVideoResultCommand& c);
    std::string Do(const AdsPrimaryRewardCommand& c);
    std::string Do(const StartCommand& c);
    std::string Do(const FramesCommand& c);
    std::string Do(const RunCommand& c);
    std::string Do(const PressCommand& c);
    std::string Do(const CallCommand& c);
    std::string Do(const SliderCommand& c);
    std::string Do(const BackKeyCommand& c);
    std::string Do(const DriveCommand& c);
    std::string Do(const TeleportCommand& c);
    std::string Do(const DumpCommand& c);
    std::string Do(const InspectCommand& c);
    std::string Do(const QuitCommand& c);
    void RunFrames(int64_t count);
    SimulatedAds* Ads();

    Game& game_;
    std::ostream& out_;
    bool ended_ = false;
    Recorder* recorder_ = nullptr;
};

}  // namespace hg
