#pragma once
// The road along a level's route, laid on the ground the terrain keeps flat for it: asphalt with
// edge lines and a dashed centre line, or gravel with wheel tracks; gravel shoulders on both sides.
#include "level/route_geometry.h"
#include "platform/data/level_data.h"

namespace hg {

class Engine;
class GameObject;

// Half the width of the surfaced road, and the shoulder beyond it, for a level's road corridor.
float PavedHalfWidth(const TerrainSpec& terrain);
constexpr float kShoulderWidth = 0.9f;

// The colours the road is drawn in (also what the pictures look for under the truck).
Color RoadColour(const std::string& surface);

// Lays the road under `parent` in pieces of about a hundred metres each, so that far pieces are
// left undrawn.
void BuildRoad(Engine& engine, GameObject& parent, const LevelData& level, const RouteGeometry& route,
               const GroundHeight& ground);

}  // namespace hg
