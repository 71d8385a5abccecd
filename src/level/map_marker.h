#pragma once
// The map's "you are here": the route fitted into the map's box, and a marker that shows the
// truck's live position and heading on it, kept inside the box.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace hg {

// World ground positions (x, z) to map positions (reference pixels about the map's middle, z up the
// map), the route's bounds fitted into the box with the same scale on both axes.
class MapProjection {
  public:
    MapProjection() = default;
    MapProjection(const std::vector<Vec2>& route, Vec2 boxSize, float margin);
    Vec2 ToMap(Vec2 world) const;
    // Pulled back inside the box (less the margin) when it lies outside.
    Vec2 Clip(Vec2 map) const;
    Vec2 half() const { return half_; }

  private:
    Vec2 centre_{};
    float scale_ = 1;
    Vec2 half_{50, 50};
};

class MapMarker : public Behaviour {
  public:
    MapMarker() : Behaviour(kUpdate) {}

    // The truck whose place the marker shows.
    ObjRef Target;
    MapProjection projection;

    void Start() override { Update(); }
    void Update() override;
};

}  // namespace hg
