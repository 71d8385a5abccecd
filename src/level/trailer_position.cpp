/*
 * Places its object on the marker for RunState's level: level 3 uses index 2, and anything below 1
 * passes -1.
 */
#include "level/trailer_position.h"

#include "level/player.h"
#include "progress/run_state.h"

namespace hg {

void TrailerPosition::Awake() {
    const int level = RunState::LevelToPlay;
    PlaceOnMarker(gameObject(), TrailerStartingPos, level >= 1 ? level - 1 : -1, "TrailerStartingPos");
}

}  // namespace hg
