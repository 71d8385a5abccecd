#pragma once
// The pieces the world's scenery is made of, each laid into a scenery batch from a few numbers: trees
// of several kinds, rocks, fences, farm buildings, silos, bales, containers, cranes, poles, lamps,
// signs and barriers. `base` is the point on the ground the thing stands on, `yaw` its turn in degrees.
#include <cstdint>

#include "platform/core/math.h"

namespace hg {

class Scenery;

// A small deterministic random source for placing and varying scenery.
class SceneryDice {
  public:
    explicit SceneryDice(uint32_t seed) : state_(seed * 2654435761u + 0x9e3779b9u) {}
    // 0 to 1.
    float Next();
    float Between(float lo, float hi) { return lo + (hi - lo) * Next(); }

  private:
    uint32_t state_;
};

namespace kit {

void Conifer(Scenery& s, Vec3 base, float height, float shade);
void Broadleaf(Scenery& s, Vec3 base, float height, float shade);
void Birch(Scenery& s, Vec3 base, float height);
void Poplar(Scenery& s, Vec3 base, float height);
void Bush(Scenery& s, Vec3 base, float size, float shade);
void Rock(Scenery& s, Vec3 base, Vec3 size, float yaw, float shade);
void GravelHeap(Scenery& s, Vec3 base, float size, float shade);
void HayBale(Scenery& s, Vec3 base, float yaw);
void LogPile(Scenery& s, Vec3 base, float yaw, float length);
// A post-and-rail fence from `a` to `b` (on the ground).
void Fence(Scenery& s, Vec3 a, Vec3 b);
void Barn(Scenery& s, Vec3 base, float yaw, Vec3 size, float shade);
void Silo(Scenery& s, Vec3 base, float radius, float height);
void Shed(Scenery& s, Vec3 base, float yaw, Vec3 size, float shade);
void Container(Scenery& s, Vec3 base, float yaw, int colour);
void Crane(Scenery& s, Vec3 base, float yaw);
void Bollard(Scenery& s, Vec3 base);
void TelegraphPole(Scenery& s, Vec3 base, float yaw);
// A lamp post with its arm towards `yaw`, and the lamp at the arm's end.
void LampPost(Scenery& s, Vec3 base, float yaw);
void LampHead(Scenery& s, Vec3 base, float yaw);
// A white post with a black band and a red reflector: the road's edge at night.
void MarkerPost(Scenery& s, Vec3 base);
void Cone(Scenery& s, Vec3 base);
// A sign panel on a post facing `yaw`, `colour` its face.
void Sign(Scenery& s, Vec3 base, float yaw, Color colour, float height);
// The blue parking sign with its white letter P, facing `yaw`.
void ParkingSign(Scenery& s, Vec3 base, float yaw);
void JerseyBarrier(Scenery& s, Vec3 centre, float yaw, bool red);
void GuardRail(Scenery& s, Vec3 a, Vec3 b);
void Kerb(Scenery& s, Vec3 centre, float yaw, float length);
void Gate(Scenery& s, Vec3 base, float yaw, float width);
// A tall pole with a flag flying towards `yaw`: seen from far off.
void Flag(Scenery& s, Vec3 base, float yaw, Color colour);
// A stone retaining wall from `a` to `b`, `height` tall.
void StoneWall(Scenery& s, Vec3 a, Vec3 b, float height);

}  // namespace kit

}  // namespace hg
