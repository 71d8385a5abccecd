// Running scenario commands against one run of the app.
#include "app/automation/scenario.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "app/automation/recorder.h"
#include "app/automation/snapshot.h"
#include "app/game.h"
#include "platform/physics/physics.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/ui.h"

namespace hg {

namespace {

std::string Quote(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

}  // namespace

ScenarioRunner::ScenarioRunner(Game& game, std::ostream& out) : game_(game), out_(out) {}

int ScenarioRunner::Run(std::istream& in, std::ostream& err) {
    std::string line;
    for (int64_t number = 1; !ended_ && std::getline(in, line); ++number) {
        ParsedLine parsed = ParseScenarioLine(line);
        std::string error = parsed.error;
        if (error.empty() && parsed.command) error = Execute(*parsed.command);
        // Whatever the line printed comes before its verdict.
        out_.flush();
        if (!error.empty()) {
            err << "line " << number << ": " << error << '\n';
            err.flush();
            return 2;
        }
    }
    // A read that failed is not the end of the scenario.
    if (in.bad()) {
        err << "the scenario could not be read to its end\n";
        return 2;
    }
    return 0;
}

std::string ScenarioRunner::Execute(const ScenarioCommand& command) {
    if (ended_) return {};
    std::string error = std::visit([this](const auto& c) { return Do(c); }, command);
    if (recorder_ && error.empty()) {
        // `frames 0` starts the app without a frame.
        if (game_.started()) recorder_->Start();
        recorder_->Command(command);
    }
    return error;
}

SimulatedAds* ScenarioRunner::Ads() {
    return SimulatedAdsFor(game_.engine());
}

// Before the app starts, the store is set up as an earlier run left it: no event. Afterwards the
// write is the game's own kind of write, reported when it changes something.
std::string ScenarioRunner::Do(const StoreCommand& c) {
    ProgressStore& store = game_.engine().store();
    if (const int32_t* i = std::get_if<int32_t>(&c.value)) {
        if (game_.started())
            Prefs::SetInt(c.key, *i);
        else
            store.SetInt(c.key, *i);
    } else {
        const std::string& text = std::get<std::string>(c.value);
        if (game_.started())
            Prefs::SetString(c.key, text);
        else
            store.SetString(c.key, text);
    }
    return {};
}

std::string ScenarioRunner::Do(const AdsFillCommand& c) {
    SimulatedAds* ads = Ads();
    if (!ads) return "ads: this run has no simulated advertising networks";
    ads->SetFill(c.offer, c.fill);
    return {};
}

std::string ScenarioRunner::Do(const AdsVideoResultCommand& c) {
    SimulatedAds* ads = Ads();
    if (!ads) return "ads: this run has no simulated advertising networks";
    ads->SetVideoResult(c.result);
    return {};
}

std::string ScenarioRunner::Do(const AdsPrimaryRewardCommand& c) {
    SimulatedAds* ads = Ads();
    if (!ads) return "ads: this run has no simulated advertising networks";
    ads->SetPrimaryReward(c.on);
    return {};
}

std::string ScenarioRunner::Do(const StartCommand&) {
    game_.Start();
    return {};
}

void ScenarioRunner::RunFrames(int64_t count) {
    game_.Start();
    for (int64_t i = 0; i < count; ++i) {
        game_.RunFrame();
        if (recorder_) recorder_->FrameAdvanced();
        // The app closed itself (the back key on the menu): nothing more happens in it.
        if (game_.engine().quitRequested()) {
            game_.Shutdown();
            ended_ = true;
            return;
        }
    }
}

std::string ScenarioRunner::Do(const FramesCommand& c) {
    RunFrames(c.count);
    return {};
}

std::string ScenarioRunner::Do(const RunCommand& c) {
    RunFrames(std::llround(c.seconds * game_.engine().fps()));
    return {};
}

// A player's tap: only an active, interactable button reacts.
std::string ScenarioRunner::Do(const PressCommand& c) {
    Engine& engine = game_.engine();
    GameObject* object = engine.FindByName(c.name);
    Button* button = object ? object->GetComponent<Button>() : nullptr;
    const char* why = nullptr;
    if (!object)
        why = "not found";
    else if (!button)
        why = "not a button";
    else if (!object->activeInHierarchy())
        why = "inactive";
    else if (!button->interactable)
        why = "not interactable";
    if (why) {
        engine.Emit("press_ignored", EventFields().Add("name", c.name).Add("why", why));
        return {};
    }
    button->Click();
    return {};
}

std::string ScenarioRunner::Do(const CallCommand& c) {
    std::string error = ScriptRegistry::Global().Call(game_.engine(), c.type, c.operation, c.args);
    return error.empty() ? error : "call " + c.type + "." + c.operation + ": " + error;
}

std::string ScenarioRunner::Do(const SliderCommand& c) {
    GameObject* object = game_.engine().FindByName(c.name);
    if (!object) return "slider: no object called " + Quote(c.name);
    Slider* slider = object->GetComponent<Slider>();
    if (!slider) return "slider: " + Quote(c.name) + " has no slider";
    slider->SetValue(c.value);
    return {};
}

std::string ScenarioRunner::Do(const BackKeyCommand&) {
    game_.engine().PressBackKeyNextFrame();
    return {};
}

std::string ScenarioRunner::Do(const DriveCommand& c) {
    VehicleInput::Set(c.throttle, c.steer, c.brake);
    return {};
}

std::string ScenarioRunner::Do(const TeleportCommand& c) {
    GameObject* object = game_.engine().FindByName(c.name);
    if (!object) return "teleport: no object called " + Quote(c.name);
    // Without a yaw the object keeps its heading.
    float yaw = c.yawDeg ? *c.yawDeg : object->transform().rotation().EulerAngles().y;
    TeleportObject(*object, c.position, yaw);
    return {};
}

std::string ScenarioRunner::Do(const DumpCommand&) {
    out_ << DumpJson(game_.engine()) << '\n';
    return {};
}

std::string ScenarioRunner::Do(const InspectCommand& c) {
    out_ << InspectJson(game_.engine(), c.name) << '\n';
    return {};
}

// As a player closing the app: the quit request, then everything stored reaches the disk.
std::string ScenarioRunner::Do(const QuitCommand&) {
    Application::Quit();
    game_.Shutdown();
    ended_ = true;
    return {};
}

}  // namespace hg
