#pragma once
// The level screen's interface: the driving panel with its controls, the pause, complete and
// game-over menus, the overlays, the parking meter and the map. Every control is bound to the
// `PlayUI` operation it is named after.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace hg {

class Engine;
class PlayUI;
class ChaseCamera;

// Builds the canvas and fills in the interface fields of `ui`. `route` is the chosen level's route
// (drawn on the map, with `truck`'s live place on it).
void BuildPlayCanvas(Engine& engine, PlayUI& ui, const std::vector<Vec2>& route, const ObjRef& truck = {});

// The camera button on the driving panel, and the notice and shake of the first hitch.
void BuildRigCues(Engine& engine, PlayUI& ui, ChaseCamera& camera, const ObjRef& truck);

}  // namespace hg
