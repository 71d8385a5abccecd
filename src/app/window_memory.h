#pragma once
// What the player's game remembers of its window in the progress store, under keys of its own that
// no script of the game reads: the plain window's size and place, full screen, and the audio device.
#include <string>

#include "platform/store/store.h"

namespace hg {

struct RememberedWindow {
    bool sized = false;
    int width = 0, height = 0;
    bool placed = false;
    int x = 0, y = 0;
    bool fullscreenKnown = false;
    bool fullscreen = false;
    std::string audioDevice;  // empty: the system's default
};

// What the store holds; a value out of range (an edited or damaged store) counts as not remembered.
RememberedWindow RecallWindow(const ProgressStore& store);

// `placed` false: the place is not known (the window never showed as a plain window).
void RememberWindow(ProgressStore& store, bool placed, int x, int y, int width, int height, bool fullscreen);
// Empty: back to the default device.
void RememberAudioDevice(ProgressStore& store, const std::string& device);

}  // namespace hg
