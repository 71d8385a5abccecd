#pragma once
// The game in a browser tab: the desktop front end (SDL2 on WebGL 2) around one run of the app,
// stepped by the browser's animation frames on the same virtual clock as the desktop.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/game.h"
#include "app/robot/autopilot.h"
#include "platform/desktop/front_end.h"

namespace hg {

struct WebOptions {
    // Empty: a fresh store in memory (the page could not reach IndexedDB).
    std::string storePath;
    // The autopilot drives this level once the player has entered it (0: the player drives).
    int demoLevel = 0;
    double fps = 60.0;
};

// Mean milliseconds a frame: the game's update (scripts and physics) and the drawing.
struct LevelFrameTimes {
    double updateMs = 0, drawMs = 0;
};

class WebApp {
  public:
    explicit WebApp(WebOptions options);
    ~WebApp();

    // Opens the canvas, the renderer and the sound; false with a message when WebGL 2 is missing.
    bool Open(std::string& error);
    // One animation frame of the browser: the frames real time asks for, then one picture.
    void AnimationFrame();
    // Runs `frames` frames at once, then draws (the page's test hook; headless browsers animate slowly).
    void Step(int frames);
    // {"scene":..,"frame":..,"store":{..},"demo":".."}: what the page's test reads.
    std::string StateJson();
    // The centre of the active button called `name` in CSS pixels of the canvas; false when none is in view.
    bool ButtonCentre(const std::string& name, float& x, float& y);
    // The browser's back button or the phone's back gesture: the game's back key.
    void Back();
    // The page was hidden (another tab, a locked phone) or shown again: a level pauses, sound stops.
    void VisibilityChanged(bool visible);
    // The phone's orientation from the page's deviceorientation events.
    void DeviceTilt(float beta, float gamma, int screenAngle);
    // [["name", x, y, width, height], ...] in CSS pixels of the canvas: every button (greyed ones too),
    // slider and on-screen driving control in view.
    std::string ButtonRectsJson();
    bool ended() const { return ended_; }
    // The benchmark: level 1 at a quality level (0 to 4), `frames` frames each drawn and finished.
    LevelFrameTimes MeasureLevelFrames(int quality, int frames);

  private:
    class EventWatch;
    void JudgeDevice();
    void RunOneFrame();
    void DriveDemo();
    void AfterFrames();
    void PersistIfWritten();
    void ShowThanks();

    WebOptions options_;
    std::unique_ptr<EventWatch> watch_;
    Game game_;
    desktop::FrontEnd front_;
    std::optional<Autopilot> pilot_;
    // The screen load the autopilot drives in (a restart of the level is a new one).
    uint64_t pilotScreen_ = 0;
    double start_ = 0;
    double dropped_ = 0;
    uint64_t valuesPersisted_ = 0;
    bool firstFrameDrawn_ = false;
    bool menuReached_ = false;
    // The game has quit: the thanks screen is up.
    bool ended_ = false;
    // Its button was tapped: the page starts the game again.
    bool playAgain_ = false;
};

}  // namespace hg
