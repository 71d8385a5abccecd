#include "app/web/web_app.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/desktop_habits.h"
#include "app/thanks_screen.h"
#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/core/json.h"
#include "platform/data/level_data.h"
#include "platform/desktop/audio/synth.h"
#include "platform/desktop/input/pointer_input.h"
#include "platform/desktop/render/device_quality.h"
#include "platform/desktop/ui/ui_layout.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/render.h"
#include "platform/scene/ui.h"
#include "platform/store/sqlite_store.h"
#include "platform/web/page.h"
#include "progress/run_state.h"

namespace hg {

namespace {

// At most this many frames catch up after a stall (a hidden tab, a slow first level).
constexpr int kMaxCatchUpFrames = 6;

}  // namespace

// Counts the screens loaded (the store's problems are shown by the front end itself).
class WebApp::EventWatch final : public EventSink {
  public:
    void OnEvent(std::string_view ev, const std::string& fields) override {
        if (ev == "scene") {
            ++screensLoaded;
            inLevel = fields.find("PlayScene") != std::string::npos;
        }
        // A level pays its reward when it is won (it plays no sound of its own then).
        if (ev == "store" && inLevel && fields.find("\"key\":\"TotalMoney\"") != std::string::npos)
            buzz = kWinBuzz;
        if (ev != "sound") return;
        // The sound's name tells the moment: hitching, a lost attempt, a win.
        switch (desktop::SoundForName(fields)) {
            case desktop::SoundKind::Hitch:
                buzz = "40";
                break;
            case desktop::SoundKind::GameOver:
                buzz = "90,60,90";
                break;
            case desktop::SoundKind::Complete:
                buzz = kWinBuzz;
                break;
            default:
                break;
        }
    }

    static constexpr const char* kWinBuzz = "60,40,60,40,140";
    uint64_t screensLoaded = 0;
    bool inLevel = false;
    // The buzz the last frames asked for, or null.
    const char* buzz = nullptr;
};

namespace {

GameOptions GameOptionsFor(const WebOptions& o, EventSink* watch) {
    GameOptions g;
    g.fps = o.fps;
    g.storePath = o.storePath;
    g.events = watch;
    return g;
}

}  // namespace

WebApp::WebApp(WebOptions options)
    : options_(std::move(options)),
      watch_(std::make_unique<EventWatch>()),
      game_(GameOptionsFor(options_, watch_.get())),
      front_(game_.engine()) {
    RegisterThanksScreen(game_.engine(), [this] { playAgain_ = true; });
}

WebApp::~WebApp() {
    game_.Shutdown();
    web::PersistStore();
}

bool WebApp::Open(std::string& error) {
    desktop::FrontEndOptions fo;
    web::CanvasCssSize(fo.window.width, fo.window.height);
    if (fo.window.width <= 0 || fo.window.height <= 0) fo.window.width = 1280, fo.window.height = 720;
    std::string warning;
    if (!front_.Open(fo, error, &warning)) return false;
    if (!warning.empty()) Debug::Log(warning);
    JudgeDevice();
    game_.Start();
    start_ = web::NowSeconds();
    return true;
}

// A player who never chose the graphics gets what this phone, tablet or computer can draw.
void WebApp::JudgeDevice() {
    desktop::DeviceTraits device;
    device.pixelRatio = web::DevicePixelRatio();
    web::ScreenCssSize(device.screenWidth, device.screenHeight);
    device.touch = web::TouchScreen();
    device.gpu = web::GpuName();
    const int choice = desktop::QualityChoiceForDevice(device);
    game_.engine().Slot<RenderState>().deviceQualityChoice = choice;
    Debug::Log("graphics for this device: choice " + std::to_string(choice) + " (" + device.gpu + ")");
}

void WebApp::AnimationFrame() {
    // Closing the tab is the page's business; the back key on the menu ends the game.
    front_.PumpEvents();
    Engine& engine = game_.engine();
    const double frameSeconds = 1.0 / options_.fps;
    const double now = web::NowSeconds() - start_;
    double due = std::floor(now / frameSeconds) - dropped_ - static_cast<double>(engine.frame());
    // Frames lost to a stall (a hidden tab) are dropped, not replayed.
    if (due > kMaxCatchUpFrames) {
        dropped_ += due - kMaxCatchUpFrames;
        due = kMaxCatchUpFrames;
    }
    for (int i = 0; i < static_cast<int>(due); ++i) RunOneFrame();
    AfterFrames();
}

void WebApp::Step(int frames) {
    front_.PumpEvents();
    for (int i = 0; i < frames; ++i) RunOneFrame();
    // The frames stepped here are not owed to real time again.
    const double now = web::NowSeconds() - start_;
    const double behind =
        std::floor(now * options_.fps) - dropped_ - static_cast<double>(game_.engine().frame());
    if (behind > 0) dropped_ += behind;
    AfterFrames();
}

void WebApp::RunOneFrame() {
    Engine& engine = game_.engine();
    front_.BeforeFrame(static_cast<float>(1.0 / options_.fps));
    DriveDemo();
    game_.RunFrame();
    front_.AfterFrame();
    PersistIfWritten();
    if (engine.quitRequested() && !ended_) ShowThanks();
}

// A tab cannot close itself: once the game has quit, with everything stored, it thanks the player on
// a screen of its own, whose button has the page start the game again.
void WebApp::ShowThanks() {
    ended_ = true;
    game_.Shutdown();
    web::PersistStore();
    game_.engine().LoadScene(kThanksScreen);
    web::Reached("ended");
}

// The autopilot takes the wheel of the demo level each time the player enters it.
void WebApp::DriveDemo() {
    Engine& engine = game_.engine();
    if (options_.demoLevel <= 0 || engine.sceneName() != "PlayScene" ||
        RunState::LevelToPlay != options_.demoLevel)
        return;
    if (pilotScreen_ != watch_->screensLoaded) pilot_.reset();
    if (!pilot_) {
        pilot_.emplace(LoadLevelFile(LevelFilePath(options_.demoLevel), options_.demoLevel).level);
        pilotScreen_ = watch_->screensLoaded;
    }
    if (!pilot_->finished())
        pilot_->Drive(engine);
    else
        VehicleInput::Set(0, 0, 1);
}

void WebApp::AfterFrames() {
    // "Vibration" 0 in the settings keeps the phone still.
    const ProgressStore& store = game_.engine().store();
    if (watch_->buzz && (!store.HasKey("Vibration") || store.GetInt("Vibration") != 0))
        web::Vibrate(watch_->buzz);
    watch_->buzz = nullptr;
    if (std::exchange(playAgain_, false)) web::Reached("play_again");
    front_.Draw();
    if (!firstFrameDrawn_) {
        firstFrameDrawn_ = true;
        web::Reached("first_frame");
    }
    if (!menuReached_ && game_.engine().sceneName() == "MainScene") {
        menuReached_ = true;
        web::Reached("menu");
    }
}

// Each frame that changed a stored value hands the file to the page, which keeps it in IndexedDB.
void WebApp::PersistIfWritten() {
    const auto* store = dynamic_cast<const SqliteStore*>(&game_.engine().store());
    if (!store || store->ValuesWritten() == valuesPersisted_) return;
    valuesPersisted_ = store->ValuesWritten();
    web::PersistStore();
}

LevelFrameTimes WebApp::MeasureLevelFrames(int quality, int frames) {
    Engine& engine = game_.engine();
    engine.store().SetInt("QualitySetting", quality == 4 ? 3 : (quality == 2 ? 2 : 1));
    RunState::LevelToPlay = 1;
    engine.LoadScene("PlayScene");
    // The first pictures of a level compile its shaders: they are not timed.
    for (int i = 0; i < 60; ++i) {
        RunOneFrame();
        front_.Draw();
    }
    front_.Finish();
    // Drive on with a little steering so that the view and the physics keep changing.
    VehicleInput::Set(0.8f, 0.15f, 0);
    double update = 0, draw = 0;
    for (int i = 0; i < frames; ++i) {
        const double began = web::NowSeconds();
        RunOneFrame();
        const double updated = web::NowSeconds();
        front_.Draw();
        front_.Finish();
        update += updated - began;
        draw += web::NowSeconds() - updated;
    }
    VehicleInput::Set(0, 0, 0);
    const double perFrame = frames > 0 ? 1000.0 / frames : 0;
    return {update * perFrame, draw * perFrame};
}

std::string WebApp::StateJson() {
    Engine& engine = game_.engine();
    Json j;
    j.Begin().Field("scene", engine.sceneName()).Field("frame", engine.frame());
    j.Key("store").Begin();
    for (const auto& [key, value] : engine.store().All()) {
        if (const auto* number = std::get_if<int32_t>(&value))
            j.Field(key, *number);
        else
            j.Field(key, std::get<std::string>(value));
    }
    j.End();
    j.Field("demo", pilot_ ? StageName(pilot_->stage()) : "");
    j.Field("timeScale", engine.timeScale());
    const RenderState& render = engine.Slot<RenderState>();
    j.Field("quality", render.qualityLevel).Field("deviceQuality", render.deviceQualityChoice);
    const VehicleControls held = VehicleInput::Held();
    j.Field("throttle", held.throttle).Field("steer", held.steer);
    if (const GameObject* truck = engine.FindWithTag("PlayerTractor")) {
        const Vec3 at = truck->transform().position(), ahead = truck->transform().forward();
        j.Field("truckX", at.x).Field("truckZ", at.z);
        j.Field("heading", std::atan2(ahead.x, ahead.z) * kRadToDeg);
    }
    if (const GameObject* power = engine.FindByName("EngineSlider"))
        if (const Slider* slider = power->GetComponent<Slider>()) j.Field("enginePower", slider->value());
    return j.End().Take();
}

void WebApp::Back() {
    if (!ended_) front_.Key(desktop::GameKey::Back);
}

void WebApp::VisibilityChanged(bool visible) {
    front_.FocusChanged(visible);
    if (ended_) return;
    // Through the level's own pause, as the pause button does, with no advertisement.
    if (!visible) TellLevelAboutFocus(game_.engine(), false, nullptr);
}

void WebApp::DeviceTilt(float beta, float gamma, int screenAngle) {
    front_.DeviceTilt(beta, gamma, screenAngle);
}

std::string WebApp::ButtonRectsJson() {
    int cssWidth = 0, cssHeight = 0;
    web::CanvasCssSize(cssWidth, cssHeight);
    const desktop::CanvasMapping mapping = desktop::CanvasMapping::For(cssWidth, cssHeight);
    std::string out = "[";
    // Greyed choices count too: a finger may want them next.
    auto add = [&](const std::string& name, const Vec2* corners) {
        Vec2 low = mapping.ToPixels(corners[0]), high = low;
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = mapping.ToPixels(corners[i]);
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
        // Buttons parked off screen (a panel slid away) are not in view.
        if (high.x < 0 || high.y < 0 || low.x > static_cast<float>(cssWidth) ||
            low.y > static_cast<float>(cssHeight))
            return;
        if (out.size() > 1) out += ",";
        out += "[\"" + name + "\"," + std::to_string(low.x) + "," + std::to_string(low.y) + "," +
               std::to_string(high.x - low.x) + "," + std::to_string(high.y - low.y) + "]";
    };
    for (const desktop::UiElement& element : desktop::CollectInterface(game_.engine())) {
        if (!element.button && !element.slider) continue;
        Vec2 corners[4];
        element.Corners(corners);
        add(element.object->name(), corners);
    }
    for (const desktop::FrontEnd::ControlPlace& c : front_.DrivingControlsInView()) {
        const float hw = c.width / 2, hh = c.height / 2;
        const Vec2 corners[4] = {
            {c.x - hw, c.y - hh}, {c.x + hw, c.y - hh}, {c.x + hw, c.y + hh}, {c.x - hw, c.y + hh}};
        add(c.name, corners);
    }
    return out + "]";
}

bool WebApp::ButtonCentre(const std::string& name, float& x, float& y) {
    Engine& engine = game_.engine();
    int cssWidth = 0, cssHeight = 0;
    web::CanvasCssSize(cssWidth, cssHeight);
    const desktop::CanvasMapping mapping = desktop::CanvasMapping::For(cssWidth, cssHeight);
    for (const desktop::UiElement& element : desktop::CollectInterface(engine)) {
        if (!element.button || element.object->name() != name) continue;
        Vec2 corners[4];
        element.Corners(corners);
        const Vec2 centre =
            mapping.ToPixels({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
        // Two panels may hold a button of the same name: the one in view counts.
        if (centre.x < 0 || centre.y < 0 || centre.x > static_cast<float>(cssWidth) ||
            centre.y > static_cast<float>(cssHeight))
            continue;
        x = centre.x, y = centre.y;
        return true;
    }
    return false;
}

}  // namespace hg
