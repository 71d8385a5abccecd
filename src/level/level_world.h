#pragma once
// The world of one level, built from its level data: the hilly ground, the start markers of the
// truck and the trailer, the parking zone, the hazards, the route and the props.
#include "platform/level_data.h"
#include "platform/object.h"

namespace hg {

class Engine;

struct LevelObjects {
    ObjRef level;
    ObjRef playerStart;
    ObjRef trailerStart;
};

// Builds level `data` under a new (inactive) object named "Levels". `trailerBedHeight` is how far
// above its origin the trailer's bed lies, for loads that ride on the trailer.
LevelObjects BuildLevelWorld(Engine& engine, const LevelData& data, float trailerBedHeight);

}  // namespace hg
