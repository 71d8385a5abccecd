#pragma once
// The level screen's truck and trailers, built from the garage's vehicle table: the chosen truck
// as "PlayerTractor", and one "Trailer" per garage trailer (the set-up switches on the chosen one).
#include <vector>

#include "platform/core/object.h"

namespace hg {

class Engine;
class PlayUI;

// How far above a trailer's origin its bed lies (loads are placed on it).
float TrailerBedHeight();

// Builds every trailer (inactive) into `ui.Trailers`, each placed by its TrailerPosition on the
// level's marker from `trailerStarts` (level n at index n - 1).
void BuildTrailers(Engine& engine, PlayUI& ui, const std::vector<ObjRef>& trailerStarts);

// Builds the chosen truck with its Player script, headlights and rig list (`ui.TruckLevels`, one
// entry per trailer, `ui.HeadlightProj`). Returns the truck's object.
GameObject& BuildTruck(Engine& engine, PlayUI& ui, const std::vector<ObjRef>& playerStarts);

}  // namespace hg
