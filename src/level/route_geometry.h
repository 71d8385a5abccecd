#pragma once
// A level's route as a polyline on the ground plane: the nearest point to a place, and the point
// and heading a given distance along it. The road, the props and the yards are laid out with it.
#include <functional>
#include <vector>

#include "platform/core/math.h"

namespace hg {

// World height of the ground at (x, z).
using GroundHeight = std::function<float(float x, float z)>;

class RouteGeometry {
  public:
    explicit RouteGeometry(std::vector<Vec2> route);

    struct Nearest {
        float distance = 1e9f;
        // Metres along the route to the nearest point.
        float along = 0;
        // +1 when the place lies to the right of the direction of travel, -1 to the left.
        float side = 1;
    };
    Nearest NearestTo(Vec2 p) const;
    float length() const { return total_; }
    // The point `s` metres along the route (clamped to its ends) and the unit heading there,
    // averaged over `smooth` metres either side so that corners turn gently.
    Vec2 PointAt(float s) const;
    Vec2 HeadingAt(float s, float smooth = 2.0f) const;

  private:
    std::vector<Vec2> points_;
    std::vector<float> cumulative_;
    float total_ = 0;
};

// The right-hand side of a heading on the ground plane.
inline Vec2 RightOf(Vec2 heading) {
    return {heading.y, -heading.x};
}

}  // namespace hg
