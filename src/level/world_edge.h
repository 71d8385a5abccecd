#pragma once
// The edge of a level's ground: a fence a little inside each side, and from the fence outwards a
// game-over zone whose reason is "left the road", so a rig that drives off the ground loses the
// attempt at once instead of falling for ever.
#include <functional>

#include "platform/core/object.h"
#include "platform/data/level_data.h"

namespace hg {

class Engine;

// How far inside the ground's edge the fence and the zone begin (metres): past the road, where the
// raised rim starts to climb.
constexpr float kWorldEdgeInset = 12.0f;

// Builds the fence and the zones under `levelRoot`. `groundAt(x, z)` is the ground's height there.
void BuildWorldEdge(Engine& engine, GameObject& levelRoot, const TerrainSpec& terrain,
                    const std::function<float(float, float)>& groundAt);

}  // namespace hg
