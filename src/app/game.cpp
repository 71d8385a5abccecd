/*
 * Builds an engine with its store, services, screens and scripts, runs it frame by frame and
 * flushes the store at the end. The constructor's order matters: the event sink comes first so
 * that it hears what opening the store reports. Store problems are collected as notices and passed
 * on after construction, after each frame and after the final flush.
 */
#include "app/game.h"

#include "ads/ads_manager.h"
#include "app/script_types.h"
#include "level/play_scene.h"
#include "menu/main_scene.h"
#include "platform/core/services.h"
#include "progress/gmanager.h"
#include "progress/loading.h"
#include "progress/run_state.h"

namespace hg {

void RegisterGameScreens(Engine& engine) {
    engine.RegisterScreen("Loading", BuildLoadingScreen);
    engine.RegisterScreen("MainScene", BuildMainScene);
    engine.RegisterScreen("PlayScene", BuildPlayScene);
}

void RegisterGameScripts(Engine& engine) {
    ScriptRegistry& r = ScriptRegistry::Of(engine);
    RegisterProgressScripts(r);
    RegisterMenuScripts(r);
    RegisterLevelScripts(r);
    RegisterAdsScripts(r);
}

void RegisterGameScripts() {
    RegisterGameScripts(Engine::Current());
}

Game::Game(GameOptions options) : options_(std::move(options)) {
    EngineOptions eo;
    eo.fps = options_.fps;
    eo.seed = options_.seed;
    engine_ = std::make_unique<Engine>(eo);
    if (options_.events) engine_->AddEventSink(options_.events);
    // The player's own run gets a store that carries the reason nothing is kept; other runs
    // without a path stay with the engine's own store.
    if (options_.storePath.empty() && options_.playerStore) {
        engine_->SetStore(MemoryOnlyStore("there is no home folder to keep the progress store in"));
    }
    if (!options_.storePath.empty()) {
        engine_->SetStore(OpenStoreFile(options_.storePath, [](bool isError, const std::string& text) {
            if (isError)
                Debug::LogError(text);
            else
                Debug::Log(text);
        }));
    }
    engine_->AnnounceSaves(options_.announceSaves);
    // Problems met while opening the store are told before the first frame, so `storeInUse` and
    // the callback can be acted on before anything is played.
    ReportStoreProblems();
    RunState::Reset();
    InstallServices();
    RegisterGameScreens(*engine_);
    RegisterGameScripts(*engine_);
}

void Game::InstallServices() {
    InstallTweening(*engine_);
    InstallPhysics(*engine_);
    InstallAdNetworks(*engine_);
}

void Game::Start() {
    // Makes `Start` harmless to repeat, which `RunFrame` relies on by calling it each time.
    if (!engine_->booted()) engine_->Boot("Loading");
}

void Game::RunFrame() {
    Start();
    engine_->RunFrame();
    ReportStoreProblems();
}

void Game::Shutdown() {
    // The destructor calls this too, so a run closed explicitly is flushed only once.
    if (shutDown_) return;
    shutDown_ = true;
    engine_->store().Flush();
    // The flush itself can add a notice, and no later frame would report it.
    ReportStoreProblems();
}

bool Game::storeInUse() const {
    for (const StoreNotice& notice : engine_->store().Notices())
        if (notice.what == StoreProblem::InUse) return true;
    return false;
}

void Game::ReportStoreProblems() {
    const std::vector<StoreNotice>& notices = engine_->store().Notices();
    // The counter is a position in a list that must only grow: with two reported and three
    // present, only the third is told.
    for (; problemsReported_ < notices.size(); ++problemsReported_) {
        const StoreNotice& notice = notices[problemsReported_];
        engine_->Emit("store_problem",
                      EventFields().Add("what", StoreProblemName(notice.what)).Add("text", notice.text));
        if (options_.onStoreProblem) options_.onStoreProblem(notice);
    }
}

Game::~Game() {
    // Has to come while the engine still exists, since the flush goes through its store.
    Shutdown();
    // The engine drops its scripts before the services they use.
    engine_.reset();
}

}  // namespace hg
