#pragma once
// One run of the app: the engine with the game's screens, the store and the platform services.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace hg {

struct GameOptions {
    double fps = 60.0;
    // Empty: a fresh store in memory.
    std::string storePath;
    // Empty: the built-in defaults.
    std::string configPath;
    uint64_t seed = 1;
    // Receives every event from the engine's creation on (warnings about the store file too).
    EventSink* events = nullptr;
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

  private:
    void InstallServices();
    GameOptions options_;
    std::vector<std::unique_ptr<Subsystem>> services_;
    std::unique_ptr<Engine> engine_;
    bool shutDown_ = false;
};

// Registers the game's screens and scripts with an engine (tests use this too).
void RegisterGameScreens(Engine& engine);
void RegisterGameScripts();

}  // namespace hg
