#pragma once
// The headlight button says which lamps the player sees lit, and glows while the beams it switches are
// on: "LIGHTS ON" with the beams, "LIGHTS LOW" with only the truck's own headlight (which the night
// start lights by itself and the button leaves alone), "LIGHTS OFF" with neither.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/scene/ui.h"

namespace hg {

class PlayUI;

class LightsCaption : public Behaviour {
  public:
    LightsCaption() : Behaviour(kUpdate) {}
    Ref<PlayUI> Controller;
    // The truck's headlight.
    ObjRef HeadLight;
    Ref<Text> Caption;
    Ref<RectBox> Look;
    Color On{0.95f, 0.78f, 0.2f, 1};
    Color Low{0.62f, 0.55f, 0.30f, 1};
    Color Off{0.20f, 0.42f, 0.78f, 1};
    void Start() override { Update(); }
    void Update() override;
};

}  // namespace hg
