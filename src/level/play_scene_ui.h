#pragma once
// The level screen's interface: the driving panel with its controls, the pause, complete and
// game-over menus, the overlays, the parking meter and the map. Every control is bound to the
// `PlayUI` operation it is named after.
#include <vector>

#include "platform/core/math.h"

namespace hg {

class Engine;
class PlayUI;

// Builds the canvas and fills in the interface fields of `ui`. `route` is the chosen level's route
// (drawn on the map).
void BuildPlayCanvas(Engine& engine, PlayUI& ui, const std::vector<Vec2>& route);

}  // namespace hg
