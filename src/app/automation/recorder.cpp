// Writing a session's inputs as a scenario, with the frames between them.
#include "app/automation/recorder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <ostream>

#include "app/automation/scenario_format.h"

namespace hg {

namespace {

// A comment must stay on its line.
std::string OneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return out;
}

// to_string gives six decimals, so 59.94 becomes "59.940000" and then "59.94". The point stops the
// trimming of zeros, which is why 60 keeps its own zero.
std::string NumberText(double d) {
    std::string text = std::to_string(d);
    // "60.000000" reads better as "60".
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// `drive` takes -1 to 1 on each axis; the vehicle input clamps what lies beyond and reads a value
// that is not a number as 0, so the recording does the same.
float DriveAxis(float v) {
    // clamp would hand NaN back unchanged, and NaN never equals the held value, so Drive would
    // write a line at every call.
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}

bool IsAdsSetting(const ScenarioCommand& c) {
    return std::holds_alternative<AdsFillCommand>(c) || std::holds_alternative<AdsVideoResultCommand>(c) ||
           std::holds_alternative<AdsPrimaryRewardCommand>(c);
}

}  // namespace

Recorder::Recorder(std::ostream& out, const RecordingSetup& setup) : out_(out) {
    WriteHeader(setup);
}

// In a RecordingFile the recorder is declared after the stream and so destroyed before it, which
// lets this last frame count reach a file that is still open.
Recorder::~Recorder() {
    Finish();
}

void Recorder::WriteHeader(const RecordingSetup& setup) {
    out_ << "# Haulage session recorded with --record from ";
    if (setup.scenarioPath.empty())
        out_ << "the window";
    else if (setup.scenarioPath == "-")
        out_ << "a scenario on standard input";
    else
        out_ << "the scenario " << OneLine(setup.scenarioPath);
    out_ << ".\n# Replay: haulage --headless --scenario FILE --fps " << NumberText(setup.fps) << " --seed "
         << setup.seed;
    if (!setup.configPath.empty()) out_ << " --config " << ScenarioWordText(OneLine(setup.configPath));
    out_ << '\n';
    if (setup.storePath.empty())
        out_ << "# Store: the session began with a fresh store in memory; replay without --store.\n";
    else
        out_ << "# Store: the session began with the store file " << OneLine(setup.storePath)
             << "; replay with --store on that path after putting back a copy of the file as it was then\n"
                "# (copy it before recording; the store's messages name its path).\n";
    out_.flush();
}

void Recorder::Start() {
    if (finished_ || started_) return;
    started_ = true;
    FlushFrames();
    WriteLine("start");
}

void Recorder::FrameAdvanced() {
    if (finished_) return;
    // A session whose first report is a frame gets its start line here, ahead of the count; later
    // calls return at once.
    Start();
    ++pendingFrames_;
}

void Recorder::Press(std::string_view name) {
    Write(PressCommand{std::string(name)});
}

void Recorder::Slider(std::string_view name, float value) {
    Write(SliderCommand{std::string(name), value});
}

bool Recorder::Key(std::string_view key) {
    if (key != "back") return false;
    Write(BackKeyCommand{});
    return true;
}

void Recorder::Drive(float throttle, float steer, float brake) {
    throttle = DriveAxis(throttle);
    steer = DriveAxis(steer);
    brake = DriveAxis(brake);
    // Compared after clamping: 1.5 followed by 2.0 is 1 both times and writes one line. The held
    // values begin at 0, so a neutral first call writes nothing.
    if (throttle == held_.throttle && steer == held_.steer && brake == held_.brake) return;
    held_ = {throttle, steer, brake};
    Write(held_);
}

bool Recorder::Ads(std::string_view setting) {
    // The scenario parser does the checking: "video.result skipped" is read as the line "ads
    // video.result skipped", and the command that comes back is formatted again by Write.
    ParsedLine parsed = ParseScenarioLine("ads " + std::string(setting));
    if (!parsed.ok() || !parsed.command || !IsAdsSetting(*parsed.command)) return false;
    Write(*parsed.command);
    return true;
}

void Recorder::Call(std::string_view type, std::string_view operation, std::vector<ScriptArg> args) {
    Write(CallCommand{std::string(type), std::string(operation), std::move(args)});
}

void Recorder::Quit() {
    Write(QuitCommand{});
    Finish();
}

void Recorder::Command(const ScenarioCommand& command) {
    if (std::holds_alternative<StartCommand>(command)) return Start();
    // FrameAdvanced counts these frames as they run; writing the command too would make ten frames
    // replay as twenty.
    if (std::holds_alternative<FramesCommand>(command) || std::holds_alternative<RunCommand>(command)) return;
    // Goes through Drive so that held_ stays in step and a repeated input is dropped.
    if (const auto* drive = std::get_if<DriveCommand>(&command))
        return Drive(drive->throttle, drive->steer, drive->brake);
    if (std::holds_alternative<QuitCommand>(command)) return Quit();
    Write(command);
}

// Quit, Close and the destructor may all arrive here; the first call writes the frames and the
// rest do nothing.
void Recorder::Finish() {
    if (finished_) return;
    FlushFrames();
    finished_ = true;
    out_.flush();
}

bool Recorder::ok() const {
    return static_cast<bool>(out_);
}

void Recorder::Write(const ScenarioCommand& command) {
    if (finished_) return;
    // Frames go out before the input they preceded: after 12 frames a press yields "frames 12",
    // then its own line, and a second press before the next frame adds no frames line.
    FlushFrames();
    std::optional<std::string> line = FormatScenarioCommand(command);
    // A word with a line break in it cannot be replayed; the gap is marked instead of hidden.
    WriteLine(line ? *line : "# an input that a scenario line cannot hold was left out here");
}

void Recorder::WriteLine(const std::string& line) {
    out_ << line << '\n';
    // Each input reaches the file at once, so a crash loses nothing but the last frame count.
    out_.flush();
}

void Recorder::FlushFrames() {
    if (pendingFrames_ == 0) return;
    WriteLine("frames " + std::to_string(pendingFrames_));
    pendingFrames_ = 0;
}

std::unique_ptr<RecordingFile> RecordingFile::Create(const std::string& path, const RecordingSetup& setup,
                                                     std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // equivalent compares the files themselves, so another spelling of the same path is caught
    // too. With ec it returns false instead of throwing, as when the recording does not exist yet.
    if (!setup.scenarioPath.empty() && setup.scenarioPath != "-" &&
        fs::equivalent(path, setup.scenarioPath, ec)) {
        error = "--record " + path + " is the scenario being played; record into another file";
        return nullptr;
    }
    std::unique_ptr<RecordingFile> file(new RecordingFile());
    file->path_ = path;
    file->file_.open(path, std::ios::binary | std::ios::trunc);
    if (!file->file_) {
        error = "cannot create the recording " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // Built after the open because the constructor writes the header straight away.
    file->recorder_ = std::make_unique<Recorder>(file->file_, setup);
    return file;
}

bool RecordingFile::Close(std::string& error) {
    recorder_->Finish();
    // Closing flushes what is still buffered and sets the failure flag if that fails. Flags from
    // earlier writes persist, so one test covers the whole recording.
    file_.close();
    if (file_.fail()) {
        error = "the recording " + path_ + " could not be written completely";
        return false;
    }
    return true;
}

}  // namespace hg
