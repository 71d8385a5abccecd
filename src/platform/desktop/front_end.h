#pragma once
// The desktop front end of one run: the window, the renderer, the interface, the sound and every
// way of steering, around an engine that the caller steps. Its header carries no library types.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/window.h"

namespace hg {
class Engine;
}

namespace hg::desktop {

struct FrontEndOptions {
    WindowOptions window;
    std::string audioDevice;  // empty: the default device
    bool sound = true;
    // The sound device opens on a thread of its own, so the first picture does not wait for it;
    // sounds play from the frame after it is open, and its message comes from TakeWarnings.
    bool soundInBackground = false;
    // Full-screen cards for the simulated advertisements; off, they close by themselves.
    bool presentAds = true;
    // The player's controls (off for pictures and benchmarks).
    bool input = true;
    // Links the game opens go to the player's browser (with `input`).
    bool openLinks = true;
    // The on-screen driving controls are drawn in a level (also in pictures, as the player sees it).
    bool drawControls = true;
    // How many world pictures (the level cards') are drawn a frame at most, so that a screen full of them
    // opens at once and fills in over its first frames (0: none are drawn).
    int worldPicturesPerFrame = 1;
    // Where F12 saves its pictures (made when missing); empty: the current folder.
    std::string picturesFolder;
    // Font files tried before the system's own.
    std::vector<std::string> fontPaths;
};

// What the window tells its owner, as it happens.
struct WindowHooks {
    // The window came to the front or went to the background.
    std::function<void(bool focused)> focus;
    // The window was moved, resized, or switched to or from full screen.
    std::function<void(const WindowPlacement&)> placement;
};

// Hears every input the player gives, at the moment it reaches the game (a recording of the session).
class InputObserver {
  public:
    virtual ~InputObserver() = default;
    // A tap clicks the button of the object called `button` (an active, interactable one).
    virtual void Pressed(std::string_view button) = 0;
    virtual void SliderSet(std::string_view slider, float value) = 0;
    // The back key is handed to the engine.
    virtual void BackKey() = 0;
    // The held driving input, every frame.
    virtual void Drive(float throttle, float steer, float brake) = 0;
};

enum class PointerPhase { Down, Move, Up };
// The keys with a meaning of their own (the arrows, WASD and space are read as held keys).
enum class GameKey { Back, Horn, Lights, Brake, Camera };

class FrontEnd {
  public:
    explicit FrontEnd(Engine& engine);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Opens the window, the renderer and the sound; false with a message when drawing is impossible
    // (sound that fails is only reported in `warning`).
    bool Open(const FrontEndOptions& options, std::string& error, std::string* warning = nullptr);

    // Messages for the player that came up since the last call (the sound opened late).
    std::string TakeWarnings();

    // Null: nobody listens (the default).
    void SetInputObserver(InputObserver* observer);

    // Handles the window's events (pointer, keys, controllers); false once the player closed it.
    bool PumpEvents();
    // Input as the window's events bring it (window pixels; the mouse is pointer -1): for tests and
    // anything else that plays the game through the front end.
    void Pointer(int64_t id, PointerPhase phase, float x, float y);
    void Key(GameKey key);
    // The window gained or lost the focus: in the background the sound is muted.
    void FocusChanged(bool focused);
    // The phone's orientation as the browser reports it (degrees; the screen's orientation angle).
    void DeviceTilt(float beta, float gamma, int screenAngle);
    // The phone's current position becomes the neutral one for tilt steering.
    void CalibrateTilt();
    // F11 and Alt+Enter.
    void ToggleFullscreen();
    // F12: a new picture in the pictures folder; its path, or empty (the reason is on the debug log).
    std::string SavePicture();
    void SetWindowHooks(WindowHooks hooks);
    WindowPlacement placement() const;
    // Since the window last lost the focus (a window that never had it is not in the background).
    bool inBackground() const;

    // Before an engine frame: the held controls become the vehicle's input.
    void BeforeFrame(float realSeconds);
    // After an engine frame: the engine note follows the player's vehicle.
    void AfterFrame();
    // Draws the current state; shows it in the window unless `present` is false. A frame to show that
    // would look exactly like the one the window shows is not drawn at all (false); an unchanged 3D
    // view under a changed interface is copied instead of drawn again.
    bool Draw(bool present = true);

    // The window's display refresh rate in Hz, 0 when unknown.
    double RefreshRate() const;

    // Waits until the drawing has really finished (for timing it).
    void Finish() const;
    // The last drawn picture, rows from the top, 4 bytes a pixel.
    std::vector<uint8_t> Capture(int& width, int& height) const;
    bool SaveScreenshot(const std::string& path, std::string& error) const;

    // False when the named audio device was not there (the default one plays, if any).
    bool audioDeviceFound() const;

    // Whether a notice about the progress store is up, waiting for the player to dismiss it.
    bool NoticeUp() const;

    // Draw calls of the last 3D pass.
    int drawCalls() const;

    // An on-screen driving control a finger can hold, as drawn: its centre and size in canvas
    // reference pixels (1280 x 720, y up).
    struct ControlPlace {
        std::string name;
        float x = 0, y = 0, width = 0, height = 0;
    };
    // Those in view now (none while the level hides them).
    std::vector<ControlPlace> DrivingControlsInView();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hg::desktop
