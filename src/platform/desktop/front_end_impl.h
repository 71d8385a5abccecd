#pragma once
// The front end's inside, shared by its drawing half (front_end.cpp) and its input half
// (front_end_input.cpp).
#include <SDL2/SDL.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/audio/mixer.h"
#include "platform/desktop/front_end.h"
#include "platform/desktop/input/drive_controls.h"
#include "platform/desktop/input/pointer_input.h"
#include "platform/desktop/render/render_target.h"
#include "platform/desktop/render/scene_renderer.h"
#include "platform/desktop/render/world_picture_atlas.h"
#include "platform/desktop/ui/ad_cards.h"
#include "platform/desktop/ui/font.h"
#include "platform/desktop/ui/store_notices.h"
#include "platform/desktop/ui/ui_renderer.h"
#include "platform/desktop/window.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/ui.h"

namespace hg::desktop {

// The on-screen controls of a steering method.
ControlLayout LayoutFor(SteeringMethod method);

struct FrontEnd::Impl {
    explicit Impl(Engine& e) : engine(e), ui(font) {}
    ~Impl();

    // --- drawing (front_end.cpp)
    CanvasMapping Mapping() const;
    ViewPose CurrentView() const;
    bool ControlsVisible() const;
    std::vector<BannerView> VisibleBanners(const CanvasMapping& m) const;
    // Draws a few of the world pictures the interface shows that are not drawn yet.
    void DrawWorldPictures(const std::vector<UiElement>& elements);
    // An element's fingerprint, which changes when its world picture arrives.
    uint64_t ElementKey(const UiElement& e, bool hovered) const;
    // Whether the kept picture is the start of this frame's: the same view, and the same first elements.
    bool KeptFits(uint64_t sceneKey, const std::vector<uint64_t>& elementKeys) const;

    void OpenSound(std::string* warning);
    struct SoundOpened {
        bool opened = false, missing = false;
        std::string message;
    };
    SoundOpened OpenSoundDevice();
    void ApplySound(const SoundOpened& result, std::string* warning);
    // Takes over the sound opened on its thread once it is done (`wait`: waits for it).
    void PollSound(bool wait);
    std::future<SoundOpened> soundOpening;
    std::string warnings;

    // --- input (front_end_input.cpp)
    void OpenControllers();
    void HandleEvent(const SDL_Event& ev);
    void OnKey(SDL_Keycode key, Uint16 modifiers);
    void OnWindowEvent(const SDL_WindowEvent& ev);
    void TellPlacement();
    void ToggleFullscreen();
    std::string SavePicture();
    void OnPadButton(Uint8 button);
    void OnBack();
    void PointerDown(int64_t id, Vec2 pixels);
    void PointerMove(int64_t id, Vec2 pixels);
    void PointerUp(int64_t id, Vec2 pixels);
    Vec2 MousePixels(int x, int y) const;
    Vec2 FingerPixels(float x, float y) const;
    KeyboardState Keys() const;
    PadState Pad() const;
    float Tilt();
    void ReleaseAll();
    // Taps the live button in view that the screen binds to `key`, and tells the observer.
    bool PressShortcut(ShortcutKey key);

    Engine& engine;
    FrontEndOptions options;
    Window window;
    Font font;
    SceneRenderer scene;
    WorldPictureAtlas worlds;
    UiRenderer ui;
    RenderTarget target;
    Mixer mixer;
    bool mixerInstalled = false;
    bool audioDeviceMissing = false;
    std::unique_ptr<AdCards> cards;
    std::unique_ptr<StoreNotices> notices;

    PointerRouter router;
    TouchControls touch;
    Vec2 mouse{-1, -1};
    bool mouseInside = false;
    bool closed = false;
    SDL_GameController* pad = nullptr;
    SDL_Sensor* accelerometer = nullptr;
    // Orientation readings handed in by the page (a browser has no sensor SDL can open).
    TiltSteering deviceTilt;
    // The rig the tilt was last calibrated for: a new level makes the phone's position neutral.
    ObjRef calibratedFor;
    bool controllersOpen = false;
    bool padBrakeHeld = false;
    // What the window shows now, to skip a frame that would look the same.
    struct Shown {
        uint64_t scene = 0, overlay = 0;
        std::vector<uint64_t> elements;
        bool any = false;
    } shown;
    // A copy of the 3D view of `scene` with the first `elements` of the interface drawn over it: the
    // part of the picture that stood still, so that only what moves on top is drawn again.
    struct Kept {
        uint64_t scene = 0;
        std::vector<uint64_t> elements;
        bool valid = false;
    } kept;
    // The window lost its picture (uncovered, resized): the next frame is drawn whatever it shows.
    bool redraw = true;
    InputObserver* observer = nullptr;
    WindowHooks hooks;
    bool inBackground = false;
    WindowPlacement toldPlacement;
};

}  // namespace hg::desktop
