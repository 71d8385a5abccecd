#pragma once
// The driving aids of the level screen: the predicted trailer path, the jackknife gauge and assist,
// the hitch assist, the parking sensors and bay outline, the zone markings and the first level's
// hints, each switched by its own setting.
#include <vector>

#include "platform/core/math.h"

namespace hg {

class Engine;
class PlayUI;
struct LevelData;

// Builds the aids for level `level` (its data may be null: a level number outside the screen's
// list), their widgets on the driving panel of `ui`.
void BuildDrivingAids(Engine& engine, PlayUI& ui, int level, const LevelData* data);

}  // namespace hg
