/*
 * Decides once, on waking, whether its object is active; 1 means night.
 */
#include "level/night_lamp.h"

#include "platform/core/engine.h"

namespace hg {

void NightLamp::Awake() {
    const bool night = Prefs::GetInt("Day") == 1;
    gameObject().SetActive(night == atNight);
}

}  // namespace hg
