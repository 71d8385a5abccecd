/*
 * Keeps the frame cap and vsync as integers in the store and turns the cap and the display's
 * refresh rate into the shortest time between pictures. Stored values are checked on reading, not
 * on writing.
 */
#include "app/frame_pacing.h"

#include <algorithm>

#include "platform/store/store.h"

namespace hg {

namespace {
constexpr const char* kFrameCapKey = "FrameCap";
constexpr const char* kVSyncKey = "VSync";

bool IsFrameCap(int value) {
    return value == 0 || value == 30 || value == 60;
}
}  // namespace

FramePacing ReadFramePacing(const ProgressStore& store) {
    FramePacing p;
    // Zero is a real setting (no cap), so whether the key exists has to be asked separately.
    if (store.HasKey(kFrameCapKey) && IsFrameCap(store.GetInt(kFrameCapKey)))
        p.frameCap = store.GetInt(kFrameCapKey);
    // A text under the key is no setting: it keeps the default.
    if (store.HasKey(kVSyncKey) && store.GetString(kVSyncKey).empty()) p.vsync = store.GetInt(kVSyncKey) != 0;
    return p;
}

void WriteFramePacing(ProgressStore& store, const FramePacing& pacing) {
    store.SetInt(kFrameCapKey, pacing.frameCap);
    store.SetInt(kVSyncKey, pacing.vsync ? 1 : 0);
}

std::optional<int> ParseFrameCap(const std::string& text) {
    if (text == "unlimited") return 0;
    if (text == "30") return 30;
    if (text == "60") return 60;
    return std::nullopt;
}

double ShowInterval(const FramePacing& pacing, double refreshHz, double gameFrameSeconds) {
    const double refresh = refreshHz > 0 ? 1.0 / refreshHz : gameFrameSeconds;
    const double cap = pacing.frameCap > 0 ? 1.0 / pacing.frameCap : 0.0;
    // The longer time wins: at 144 Hz a cap of 60 gives 1/60 s, and no cap gives 1/144 s.
    return std::max(refresh, cap);
}

}  // namespace hg
