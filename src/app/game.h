#pragma once
// One run of the app: the engine with the game's screens, the store and the platform services.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace hg {

struct GameOptions {
    double fps = 60.0;
    // Empty: a fresh store in memory.
    std::string storePath;
    // The run is the player's own: a store in memory (no home to keep the file in) is told as a problem.
    bool playerStore = false;
    // Empty: the built-in defaults.
    std::string configPath;
    uint64_t seed = 1;
    // Receives every event from the engine's creation on (warnings about the store file too).
    EventSink* events = nullptr;
    // Each frame starts with a `saved` event for the keys the last frame put into the store file.
    bool announceSaves = false;
    // Hears each problem of the store once, as it comes up (the window tells the player).
    std::function<void(const StoreNotice&)> onStoreProblem;
};

class Game {
  public:
    explicit Game(GameOptions options);
    ~Game();

    Engine& engine() { return *engine_; }
    // Opens "Loading", as the platform does when the app starts.
    void Start();
    bool started() const { return engine_->booted(); }
    void RunFrame();
    // Ends the app as a player closing it would: everything stored reaches the disk.
    void Shutdown();
    // Another running copy of the game has the store file: this run must not go on.
    bool storeInUse() const;

  private:
    void InstallServices();
    // Each new problem of the store becomes a `store_problem` event and reaches onStoreProblem.
    void ReportStoreProblems();
    GameOptions options_;
    std::unique_ptr<Engine> engine_;
    bool shutDown_ = false;
    size_t problemsReported_ = 0;
};

// Registers the game's screens and scripts with an engine (tests use this too).
void RegisterGameScreens(Engine& engine);
void RegisterGameScripts(Engine& engine);
// Into the current engine.
void RegisterGameScripts();

}  // namespace hg
