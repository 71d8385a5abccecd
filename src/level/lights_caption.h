#pragma once
// The headlight button says whether the lights are on, and glows while they are.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/scene/ui.h"

namespace hg {

class PlayUI;

class LightsCaption : public Behaviour {
  public:
    LightsCaption() : Behaviour(kUpdate) {}
    Ref<PlayUI> Controller;
    Ref<Text> Caption;
    Ref<RectBox> Look;
    Color On{0.95f, 0.78f, 0.2f, 1};
    Color Off{0.20f, 0.42f, 0.78f, 1};
    void Start() override { Update(); }
    void Update() override;
};

}  // namespace hg
