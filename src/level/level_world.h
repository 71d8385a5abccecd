#pragma once
// The world of one level, built from its level data: the hilly ground (in tiles on large levels),
// the start markers of the truck and the trailer, the parking zone, the hazards, the route, the
// props and the farm animals and tractors that go round the farmhouses.
#include "platform/core/object.h"
#include "platform/data/level_data.h"

namespace hg {

class Engine;

struct LevelObjects {
    ObjRef level;
    ObjRef playerStart;
    ObjRef trailerStart;
    // How many ground tiles ("Terrain") the level has: one, or a grid of them on large levels.
    int groundTiles = 1;
};

// Large grounds are split into square tiles about this wide (a side of the grid divides the
// samples evenly; grounds this size or smaller stay whole).
constexpr float kGroundTileSize = 250.0f;
// How many tiles a side of a ground of `size` metres with `resolution` samples gets.
int GroundTilesPerSide(float size, int resolution);

// Builds level `data` under a new (inactive) object named "Levels". `trailerBedHeight` is how far
// above its origin the trailer's bed lies, for loads that ride on the trailer.
LevelObjects BuildLevelWorld(Engine& engine, const LevelData& data, float trailerBedHeight);

// A level that is not being played: an inactive object named "Levels" holding only its two start
// markers, at the poses of the level data over its flat base height (no ground, zones or props).
LevelObjects BuildLevelMarkers(Engine& engine, const LevelData& data);

}  // namespace hg
