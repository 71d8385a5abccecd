#pragma once
// Recording a session as a scenario: every input a player or a test rig gives, with the frames
// between them, so that `haulage --headless --scenario FILE` at the same --fps and --seed plays the
// session again and prints the same JSON lines.
//
// How to use it (the scenario runner and the desktop front end both do this):
//   std::string error;
//   auto file = RecordingFile::Create(path, RecordingSetup{fps, seed, storePath, configPath}, error);
//   if (!file) { report error; }
//   Recorder& recorder = file->recorder();
//   - call recorder.Start() when the app starts (Game::Start); FrameAdvanced() also writes it;
//   - call recorder.FrameAdvanced() after every Game::RunFrame();
//   - call the input operations at the moment the input reaches the game, between two frames:
//       Press(name)      when a tap clicks the button of the object called `name` (only a tap that
//                        `press` would repeat: an active, interactable button; a shortcut that clicks
//                        a hidden button is better recorded as Call("PlayUI", "OnPause", {}))
//       Slider(name, v)  when a drag sets the slider called `name` to v
//       Key("back")      when the back key is handed to the engine (PressBackKeyNextFrame)
//       Drive(t, s, b)   with the input given to VehicleInput::Set; call it every frame if that is
//                        easier: only changes are written
//       Ads("primary.interstitial fill"), Ads("video.result skipped") ...  a change of the
//                        simulated networks' settings, as the words after `ads`
//       Call(type, operation, args)  a direct call of a behaviour's operation
//       Quit()           when the player closes the app (after Application::Quit)
//   - the recording ends with Finish() (file->Close(error) does it too and says whether every line
//     reached the disk), which writes the frames run since the last input.
// A frame that ran between two inputs is counted between them, so each input lands between the
// same two frames on replay: a press acts there at once, a drive or the back key from the next
// frame on, just as they did in the session.
//
// The store's contents are not recorded. A replay starts from a fresh store in memory, or from the
// --store file in the state the recorded session found it in: copy the file before recording and put
// the copy back at the same path before replaying (the store's log lines name its path).
#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/automation/scenario.h"

namespace hg {

// What a replay needs besides the inputs; written at the top of the recording as comments.
struct RecordingSetup {
    double fps = 60.0;
    uint64_t seed = 1;
    // Empty: the session ran on a fresh store in memory.
    std::string storePath;
    // Empty: the built-in or installed configuration.
    std::string configPath;
    // The scenario that gave the inputs ("-": standard input); empty: the window.
    std::string scenarioPath;
};

class Recorder {
  public:
    Recorder(std::ostream& out, const RecordingSetup& setup);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The app started: `start`, written once.
    void Start();
    // One frame of the game ran.
    void FrameAdvanced();

    void Press(std::string_view name);
    void Slider(std::string_view name, float value);
    // False (and nothing written) for a key the scenario does not know; only "back" is known.
    bool Key(std::string_view key);
    // Only a change of the held input is written.
    void Drive(float throttle, float steer, float brake);
    // The words after `ads`; false (and nothing written) when they are not an ads setting.
    bool Ads(std::string_view setting);
    void Call(std::string_view type, std::string_view operation, std::vector<ScriptArg> args = {});
    void Quit();

    // A command the scenario runner has just run. Inputs, store writes, teleports and the look-ups
    // (dump, inspect) are written as they are; `start`, `frames` and `run` are recorded as they
    // happen, through Start and FrameAdvanced.
    void Command(const ScenarioCommand& command);

    // Writes the frames run since the last input; nothing is recorded after it.
    void Finish();
    bool finished() const { return finished_; }
    // False once a line could not be written (a full disk).
    bool ok() const;

  private:
    void WriteHeader(const RecordingSetup& setup);
    void Write(const ScenarioCommand& command);
    void WriteLine(const std::string& line);
    void FlushFrames();

    std::ostream& out_;
    int64_t pendingFrames_ = 0;
    bool started_ = false;
    bool finished_ = false;
    DriveCommand held_{0, 0, 0};
};

// A recording written to a file, as --record asks.
class RecordingFile {
  public:
    // Nothing (with `error` set) when the file cannot be created, or when it is the scenario that
    // the session plays (recording would overwrite it before it is read).
    static std::unique_ptr<RecordingFile> Create(const std::string& path, const RecordingSetup& setup,
                                                 std::string& error);
    Recorder& recorder() { return *recorder_; }
    // Finishes the recording; false (with `error` set) when not every line reached the file.
    bool Close(std::string& error);

  private:
    RecordingFile() = default;
    std::string path_;
    std::ofstream file_;
    std::unique_ptr<Recorder> recorder_;
};

}  // namespace hg
