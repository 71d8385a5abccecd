#pragma once
// How often the window shows a new picture: the player's frame cap (30, 60 or unlimited) and vsync,
// kept in the progress store under keys of their own ("FrameCap", "VSync") that no screen reads.
#include <optional>
#include <string>

namespace hg {

class ProgressStore;

struct FramePacing {
    int frameCap = 60;  // pictures a second at most: 30, 60, or 0 for no cap of its own
    bool vsync = true;
};

// The stored settings; a missing key or a value that is not a setting reads as the default.
FramePacing ReadFramePacing(const ProgressStore& store);
void WriteFramePacing(ProgressStore& store, const FramePacing& pacing);

// A frame cap as the player writes it ("30", "60", "unlimited"); none for anything else.
std::optional<int> ParseFrameCap(const std::string& text);

// The least time between two shown pictures: one display refresh (one game frame when the refresh
// rate is unknown, `refreshHz` 0), and no less than the cap allows.
double ShowInterval(const FramePacing& pacing, double refreshHz, double gameFrameSeconds);

}  // namespace hg
