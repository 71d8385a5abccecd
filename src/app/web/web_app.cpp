#include "app/web/web_app.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/core/json.h"
#include "platform/data/level_data.h"
#include "platform/desktop/ui/ui_layout.h"
#include "platform/physics/vehicle.h"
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
    void OnEvent(std::string_view ev, const std::string&) override {
        if (ev == "scene") ++screensLoaded;
    }

    uint64_t screensLoaded = 0;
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
      front_(game_.engine()) {}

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
    game_.Start();
    start_ = web::NowSeconds();
    return true;
}

void WebApp::AnimationFrame() {
    if (ended_) return;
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
    for (int i = 0; i < static_cast<int>(due) && !ended_; ++i) RunOneFrame();
    AfterFrames();
}

void WebApp::Step(int frames) {
    if (ended_) return;
    front_.PumpEvents();
    for (int i = 0; i < frames && !ended_; ++i) RunOneFrame();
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
    if (engine.quitRequested()) {
        ended_ = true;
        game_.Shutdown();
        web::PersistStore();
        web::Reached("ended");
    }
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
    return j.End().Take();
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
