/*
 * Carries the window's size, place, full-screen state and audio device to and from the progress
 * store. Writing skips a size out of range or an unknown place, so the values stored earlier stay.
 * Reading checks the ranges itself and reports through flags which values may be used.
 */
#include "app/window_memory.h"

namespace hg {

namespace {

constexpr const char* kWidth = "WindowWidth";
constexpr const char* kHeight = "WindowHeight";
constexpr const char* kX = "WindowX";
constexpr const char* kY = "WindowY";
constexpr const char* kFullscreen = "WindowFullScreen";
constexpr const char* kAudioDevice = "AudioDevice";

// The command line's own limits for a window's size.
constexpr int kMinWidth = 320, kMinHeight = 240, kMaxSide = 16384;
// Farther than this from the desktop's origin no display reaches.
constexpr int kMaxOffset = 100000;

bool Between(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

}  // namespace

RememberedWindow RecallWindow(const ProgressStore& store) {
    RememberedWindow w;
    // Half a pair counts as nothing. The numbers are copied even when out of range, so look at the
    // flag first: a stored 200 by 600 gives width 200 with sized false.
    if (store.HasKey(kWidth) && store.HasKey(kHeight)) {
        w.width = store.GetInt(kWidth), w.height = store.GetInt(kHeight);
        w.sized = Between(w.width, kMinWidth, kMaxSide) && Between(w.height, kMinHeight, kMaxSide);
    }
    if (store.HasKey(kX) && store.HasKey(kY)) {
        w.x = store.GetInt(kX), w.y = store.GetInt(kY);
        w.placed = Between(w.x, -kMaxOffset, kMaxOffset) && Between(w.y, -kMaxOffset, kMaxOffset);
    }
    if (store.HasKey(kFullscreen)) {
        int f = store.GetInt(kFullscreen);
        // A stored 2 leaves both flags false.
        w.fullscreenKnown = f == 0 || f == 1;
        w.fullscreen = f == 1;
    }
    w.audioDevice = store.GetString(kAudioDevice);
    return w;
}

void RememberWindow(ProgressStore& store, bool placed, int x, int y, int width, int height, bool fullscreen) {
    if (Between(width, kMinWidth, kMaxSide) && Between(height, kMinHeight, kMaxSide)) {
        store.SetInt(kWidth, width);
        store.SetInt(kHeight, height);
    }
    if (placed) {
        store.SetInt(kX, x);
        store.SetInt(kY, y);
    }
    store.SetInt(kFullscreen, fullscreen ? 1 : 0);
}

void RememberAudioDevice(ProgressStore& store, const std::string& device) {
    // Choosing the default adds no key to a store without one; an existing key must be
    // overwritten, or the old device would come back.
    if (device.empty() && !store.HasKey(kAudioDevice)) return;
    store.SetString(kAudioDevice, device);
}

}  // namespace hg
