#pragma once
// What the driving aids know of the level around the rig, seen from above: the hazard zones, the
// solid scenery, the props standing about (fences, buildings, trees: looks without bodies), the road
// along the route and the ground's height.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace hg {

class Engine;
class Terrain;

// A box on the ground plane: centre, half sizes along its own axes, heading (radians).
struct FlatBox {
    Vec2 centre{};
    Vec2 half{};
    float heading = 0;
    // Distance from a point to the box's edge (0 inside).
    float DistanceTo(Vec2 p) const;
    bool Contains(Vec2 p, float margin = 0) const { return DistanceTo(p) <= margin; }
    // The point of the box nearest to p (p itself inside).
    Vec2 ClosestPoint(Vec2 p) const;
    // Whether the two boxes share any ground (touching counts).
    bool Overlaps(const FlatBox& other) const;
};

// The ground a body `halfWidth` to each side sweeps going straight from `a` to `b`.
FlatBox SweptStrip(Vec2 a, Vec2 b, float halfWidth);

// The ground-plane box of a BoxCollider's object.
FlatBox FlatBoxOf(const GameObject& object);

struct AidWorld {
    std::vector<FlatBox> hazards;
    std::vector<FlatBox> obstacles;
    std::vector<FlatBox> bays;
    // The standing pieces of the level's dressing: the band warns of them, the sensors do not.
    std::vector<FlatBox> props;
    std::vector<Vec2> route;
    float roadHalfWidth = 8;
    std::vector<const Terrain*> grounds;

    // Whether a point is off the road: away from the route and outside the parking bay.
    bool OffRoad(Vec2 p) const;
    // Whether a point (the middle of a body `halfWidth` wide) runs into a hazard or scenery.
    bool Blocked(Vec2 p, float halfWidth) const;
    // Height of the ground at a point (the nearest ground's, or 0 when there is none).
    float GroundAt(Vec2 p) const;
    // Whether a body `halfWidth` to each side, going straight from `a` to `b`, runs into a hazard,
    // the solid scenery or a prop.
    bool Meets(Vec2 a, Vec2 b, float halfWidth) const;
    // Where a body `halfWidth` to each side following `path` first gets into trouble: the index of the
    // point where it meets a hazard, scenery or a prop, or where it leaves the road (a path that
    // starts off the road leaves it only after coming back on); the path's size when it never does.
    size_t FirstTrouble(const std::vector<Vec2>& path, float halfWidth) const;
    // The nearest hazard or solid scenery from a point.
    float NearestDangerFrom(Vec2 p) const;
    // The nearest hazard or scenery behind a body's rear edge (its middle `rear`, `back` pointing out
    // of it, `halfWidth` to each side), measured from the edge; what lies beside it does not count.
    float NearestBehind(Vec2 rear, Vec2 back, float halfWidth) const;
};

// Reads the active level: the zones tagged "GameOver" and "FinalStop", solid BoxColliders that belong
// to no body, the ground tiles and the standing pieces of its scenery. `route` and `roadWidth` come from the
// level's data.
AidWorld ReadAidWorld(const Engine& engine, const std::vector<Vec2>& route, float roadWidth);

}  // namespace hg
