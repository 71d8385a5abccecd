#pragma once
// Zones told apart by shape and pattern as well as colour: hazard zones carry dark stripes on
// vermilion, speed breakers dark chevrons on yellow, the parking bay a white P on blue. The three
// colours stay apart under the common colour-vision deficiencies and differ in brightness too.
#include "platform/core/math.h"

namespace hg {

class Engine;
class GameObject;

struct ZonePalette {
    static constexpr Color kHazard{0.84f, 0.37f, 0.0f, 1};
    static constexpr Color kStripe{0.06f, 0.06f, 0.06f, 1};
    static constexpr Color kBreaker{0.94f, 0.89f, 0.26f, 1};
    static constexpr Color kChevron{0.10f, 0.10f, 0.12f, 1};
    static constexpr Color kParking{0.0f, 0.45f, 0.70f, 1};
    static constexpr Color kSign{0.97f, 0.97f, 0.97f, 1};
};

// Paints the markings on the ground of one zone (a trigger box tagged "GameOver", "SpeedBraker" or
// "FinalStop"); other objects are left alone.
void MarkZone(Engine& engine, GameObject& zone);
// Marks every zone of the screen's levels.
void MarkAllZones(Engine& engine);

}  // namespace hg
