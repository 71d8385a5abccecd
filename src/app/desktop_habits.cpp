/*
 * Carries a player's window habits between the progress store, the front end and the level being
 * played. Stored settings fill in the front end's options, the window's hooks write later changes
 * back, and a lost focus becomes a pause in the level. The focus hook and the check after each
 * frame end in the same function, so a pause is made and recorded in one place. `rememberWindow`
 * governs the traffic with the store, and a `beforeFrame` driver turns the focus handling off.
 */
#ifdef HAULAGE_DESKTOP

#include "app/desktop_habits.h"

#include "app/automation/recorder.h"
#include "app/window_memory.h"
#include "level/play_ui.h"
#include "platform/core/engine.h"

namespace hg {

namespace {
// `--audio-device default` goes back to the system's choice.
constexpr const char* kDefaultDevice = "default";
}  // namespace

void ApplyRememberedWindow(const ProgressStore& store, const DesktopOptions& o,
                           desktop::FrontEndOptions& fo) {
    if (o.rememberWindow) {
        RememberedWindow w = RecallWindow(store);
        if (!o.sizeChosen && w.sized) fo.window.width = w.width, fo.window.height = w.height;
        if (w.placed) fo.window.placed = true, fo.window.x = w.x, fo.window.y = w.y;
        if (!o.fullscreenChosen && w.fullscreenKnown) fo.window.fullscreen = w.fullscreen;
        // Unlike the size, the device is replaced even when the remembered one is empty.
        if (!o.audioDeviceChosen) fo.audioDevice = w.audioDevice;
    }
    // Stands outside the block above so that "default" typed on the command line is turned into
    // the empty name as well.
    if (fo.audioDevice == kDefaultDevice) fo.audioDevice.clear();
}

desktop::WindowHooks DesktopHabits(Engine& engine, const DesktopOptions& o, Recorder* recorder) {
    desktop::WindowHooks hooks;
    // The hooks keep a reference to the engine and the bare recorder pointer, so both must outlive
    // them.
    if (!o.beforeFrame)
        hooks.focus = [&engine, recorder](bool focused) { TellLevelAboutFocus(engine, focused, recorder); };
    if (o.rememberWindow)
        hooks.placement = [&engine](const desktop::WindowPlacement& p) {
            RememberWindow(engine.store(), p.placed, p.x, p.y, p.width, p.height, p.fullscreen);
        };
    return hooks;
}

void RememberChosenAudioDevice(ProgressStore& store, const DesktopOptions& o,
                               const desktop::FrontEnd& front) {
    // A name that matched no device is not kept, or a typing mistake would come back at the next
    // start.
    if (!o.rememberWindow || !o.audioDeviceChosen || !front.audioDeviceFound()) return;
    RememberAudioDevice(store, o.audioDevice == kDefaultDevice ? std::string() : o.audioDevice);
}

void TellLevelAboutFocus(Engine& engine, bool focused, Recorder* recorder) {
    PlayUI* level = engine.FindObjectOfType<PlayUI>();
    // Coming back changes nothing: the player resumes from the pause menu.
    if (!level || focused) return;
    // Taken before the call, so that a level already paused adds no second pause to the recording.
    const bool wasPaused = level->isPaused();
    level->OnApplicationFocus(false);
    if (recorder && !wasPaused && level->isPaused()) recorder->Call("PlayUI", "OnApplicationFocus", {false});
}

void BackgroundPause::Check(Engine& engine, const DesktopOptions& o, const desktop::FrontEnd& front,
                            Recorder* recorder) {
    if (o.beforeFrame || !front.inBackground()) {
        // Forgetting the level here lets the same one be told again the next time the window goes
        // to the background.
        told_ = nullptr;
        return;
    }
    const PlayUI* level = engine.FindObjectOfType<PlayUI>();
    // `told_` is only compared, never followed, so it may outlast the level it points to.
    if (!level || level == told_) return;
    told_ = level;
    TellLevelAboutFocus(engine, false, recorder);
}

}  // namespace hg

#endif
