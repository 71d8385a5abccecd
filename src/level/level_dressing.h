#pragma once
// Dresses a level's world in the look of its setting: the road, the pick-up yard by the trailer, the
// parking bay, hazards drawn as barriers, walls and water, props along the way and scattered from the
// terrain's seed, the far hills, and the street lamps of the yards. All of it is looks only: nothing
// here has a body, so the physics and the rig's way are what the level file makes them.
#include <map>
#include <utility>
#include <vector>

#include "level/route_geometry.h"
#include "level/world_settings.h"
#include "platform/data/level_data.h"

namespace hg {

class Engine;
class GameObject;
class Scenery;

// Scenery batches by square cells of the ground, so that the far ones are left undrawn.
class SceneryCells {
  public:
    SceneryCells(Engine& engine, GameObject& parent) : engine_(engine), parent_(parent) {}
    Scenery& At(Vec3 p);
    // Batches that cast no shadows (flat marks, small things).
    Scenery& FlatAt(Vec3 p);
    // The lamp heads, which glow at night and are grey by day.
    Scenery& LampHeads(bool lit);

  private:
    Scenery& Cell(Vec3 p, bool flat);
    Engine& engine_;
    GameObject& parent_;
    std::map<std::pair<int, std::pair<int, int>>, Scenery*> cells_;
    Scenery* heads_[2] = {nullptr, nullptr};
};

struct DressingContext {
    Engine& engine;
    GameObject& root;
    const LevelData& level;
    const SettingLook& look;
    RouteGeometry route;
    GroundHeight ground;
    SceneryCells cells;
    // Half the width of the surfaced road.
    float paved = 3.5f;
    // Places where nothing is scattered: the yards and the zones, as circles on the ground.
    std::vector<std::pair<Vec2, float>> keepouts;

    Vec3 OnGround(float x, float z, float lift = 0) const { return {x, ground(x, z) + lift, z}; }
    Vec3 OnGround(Vec2 p, float lift = 0) const { return OnGround(p.x, p.y, lift); }
    // Whether something `radius` wide may stand at `p`: off the road, its verges and every keep-out.
    bool Clear(Vec2 p, float radius, float roadMargin = 6.0f) const;
};

// How worn each height sample of the whole ground is (0 grass, 1 bare), laid out as its heights.
std::vector<float> GroundWear(const LevelData& level, int resolution);

// Everything above; `ground` gives the world height of the ground.
void DressLevel(Engine& engine, GameObject& root, const LevelData& level, const GroundHeight& ground);

// The parts, in level_places.cpp and level_props.cpp.
void BuildPickUpYard(DressingContext& c);
void BuildParkingBay(DressingContext& c);
void BuildHazards(DressingContext& c);
void BuildRoadside(DressingContext& c);
void ScatterProps(DressingContext& c);

// The unit heading of a yaw in degrees (0 faces +z).
inline Vec2 HeadingOf(float yawDeg) {
    return {std::sin(yawDeg * kDegToRad), std::cos(yawDeg * kDegToRad)};
}

}  // namespace hg
