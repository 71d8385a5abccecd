#pragma once
// The habits of a desktop game in a window: it opens as the player left it and remembers how it is
// left, and a level pauses when the window goes to the background.
#ifdef HAULAGE_DESKTOP

#include "app/desktop_app.h"
#include "platform/desktop/front_end.h"
#include "platform/store/store.h"

namespace hg {

class Engine;
class Recorder;

// With `rememberWindow`, what the store remembers replaces what the command line did not choose;
// the audio device "default" is the system's choice.
void ApplyRememberedWindow(const ProgressStore& store, const DesktopOptions& o, desktop::FrontEndOptions& fo);

// The window's hooks: its changes go to the store (with `rememberWindow`), and losing the focus
// pauses a level unless a driver (the demo) plays it. A recording notes the pause.
desktop::WindowHooks DesktopHabits(Engine& engine, const DesktopOptions& o, Recorder* recorder);

// Once the sound is open: a device the command line chose and that was there is remembered.
void RememberChosenAudioDevice(ProgressStore& store, const DesktopOptions& o, const desktop::FrontEnd& front);

// The level, if one is played, hears that the app went to the background or came back; a recording
// notes the pause it makes.
void TellLevelAboutFocus(Engine& engine, bool focused, Recorder* recorder);

class PlayUI;

// A level that begins while the window is in the background pauses too, once: a player who resumes
// it without bringing the window to the front is not stopped again.
class BackgroundPause {
  public:
    // After every frame.
    void Check(Engine& engine, const DesktopOptions& o, const desktop::FrontEnd& front, Recorder* recorder);

  private:
    const PlayUI* told_ = nullptr;
};

}  // namespace hg

#endif
