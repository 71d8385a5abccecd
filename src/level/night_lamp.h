#pragma once
// Street lamps of the yards: their light and glowing heads are on in the night look only, their
// grey heads in the day look only. The look is read from the stored "Day" as the level set-up does.
#include "platform/core/behaviour.h"

namespace hg {

class NightLamp : public Behaviour {
  public:
    NightLamp() : Behaviour(kNone) {}
    // Shown at night (the light, the glow) or by day (the unlit heads).
    bool atNight = true;
    void Awake() override;
};

}  // namespace hg
