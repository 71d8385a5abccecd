#pragma once
// Backing towards the waiting trailer, where the predicted path passes its kingpin: the band ends
// level with the kingpin and turns green when the fifth wheel will run under it.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace hg {

struct KingpinAim {
    // The path's point nearest the kingpin; the band ends there.
    size_t nearest = 0;
    // How far that point passes beside the kingpin (metres).
    float miss = 0;
    // Close enough for the attach points to meet.
    bool on = false;
};

// The coupling's catch reaches about 1.4 m to either side; the band promises less, so a green band
// still hitches after the small drift of a real reverse.
constexpr float kOnKingpinMetres = 0.9f;
// The band reaches this far past the kingpin so it always comes level with it.
constexpr float kPastKingpinMetres = 2.0f;

KingpinAim AimAt(const std::vector<Vec2>& path, Vec2 kingpin);

// What the green band tells the driver at this wheel angle (degrees, + right) with the truck's lock:
// the band holds for the steering of this moment, and wheels let go come back to straight.
std::string OnKingpinWords(float steerDegrees, float lockDegrees);
// Within this of full lock the wheel counts as at it.
constexpr float kNearLockDegrees = 1.5f;

}  // namespace hg
