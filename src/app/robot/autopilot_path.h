#pragma once
// A path on the ground plane for the autopilot: a polyline resampled every metre or so, with its
// arc length, the point a driver aims at some way ahead, and a speed that suits each stretch.
#include <cstddef>
#include <vector>

#include "platform/core/math.h"

namespace hg {

class DrivePath {
  public:
    DrivePath() = default;
    // `points` in travel order; corners are rounded off a little. Fewer than two points give an
    // empty path.
    explicit DrivePath(const std::vector<Vec2>& points, int rounding = 2);

    bool empty() const { return points_.size() < 2; }
    float length() const { return arc_.empty() ? 0.0f : arc_.back(); }
    const std::vector<Vec2>& points() const { return points_; }

    // The arc length of the point of the path nearest to `p`, searched from `from` onwards over
    // `window` metres (so a road that passes near itself is not mistaken for a later stretch).
    float Project(Vec2 p, float from, float window) const;
    Vec2 PointAt(float s) const;
    // Unit direction of travel at `s`.
    Vec2 DirectionAt(float s) const;
    // Signed distance of `p` from the path at `s` (positive to the right of travel).
    float Offset(Vec2 p, float s) const;

    // The fastest speed (m/s) for the path from `s` on: bends taken at `lateral` m/s^2 sideways,
    // slowing for them at `braking` m/s^2 beforehand, and at most `cap`.
    float SpeedAt(float s, float cap, float lateral, float braking) const;
    // Bend of the path near `s` (1/m, unsigned), measured over a few metres either side.
    float Curvature(float s) const;

  private:
    size_t IndexAt(float s) const;
    float MeasureCurvature(float s) const;
    std::vector<Vec2> points_;
    std::vector<float> arc_;
    // The bend at every point, measured once.
    std::vector<float> bend_;
};

// Turns between two directions on the ground plane, in radians, positive clockwise seen from above
// (to the right of travel when z is ahead and x to the right).
float TurnAngle(Vec2 from, Vec2 to);
float Length(Vec2 v);
Vec2 Normalized(Vec2 v);

}  // namespace hg
