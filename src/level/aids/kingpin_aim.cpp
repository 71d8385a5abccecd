#include "level/aids/kingpin_aim.h"

#include <algorithm>
#include <cmath>

#include "level/wheel_indicator.h"

namespace hg {

namespace {

// Distance from `p` to the segment a-b.
float ToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const float dx = b.x - a.x, dz = b.y - a.y;
    const float length2 = dx * dx + dz * dz;
    const float t =
        length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dz) / length2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(a.x + dx * t - p.x, a.y + dz * t - p.y);
}

}  // namespace

KingpinAim AimAt(const std::vector<Vec2>& path, Vec2 kingpin) {
    KingpinAim aim;
    if (path.empty()) return aim;
    aim.miss = std::hypot(path[0].x - kingpin.x, path[0].y - kingpin.y);
    for (size_t i = 1; i < path.size(); ++i) {
        const float d = ToSegment(kingpin, path[i - 1], path[i]);
        if (d < aim.miss) aim.miss = d, aim.nearest = i;
    }
    aim.on = aim.miss <= kOnKingpinMetres;
    return aim;
}

std::string OnKingpinWords(float steerDegrees, float lockDegrees) {
    // Straight exactly when the wheel readout says so.
    const std::string wheel = WheelAngleWords(steerDegrees);
    if (wheel == "STRAIGHT") return "ON THE KINGPIN: BACK STRAIGHT";
    // A held key keeps the wheel at full lock; short of it the band holds only at this angle.
    if (std::fabs(steerDegrees) >= lockDegrees - kNearLockDegrees)
        return steerDegrees > 0 ? "ON THE KINGPIN: KEEP FULL RIGHT" : "ON THE KINGPIN: KEEP FULL LEFT";
    return "ON THE KINGPIN AT " + wheel;
}

}  // namespace hg
