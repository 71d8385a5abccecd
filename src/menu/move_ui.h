#pragma once
// The panel animator: slides panels in and out and animates buttons, all on real time.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/tween/tween.h"

namespace hg {

class MoveUI : public Behaviour {
  public:
    MoveUI() : Behaviour(kNone) {}

    Ease EaseInwards = Ease::OutBack;
    Ease EaseOutwards = Ease::InBack;
    float InTime = 1.0f;

    void Start() override;
    // Slides InObj to local X 0 and OutObj to local X -4000, both at once.
    void AdjustPanel(ObjRef InObj, ObjRef OutObj);
    void DoShake(ObjRef Button);
    void DoScale(ObjRef Button);
    void AdjustTrailer(ObjRef InObj, ObjRef OutObj);
};

// Makes its object shake without end.
class IconShake : public Behaviour {
  public:
    IconShake() : Behaviour(kNone) {}
    void Start() override;
    void DoShake(ObjRef Button);
};

}  // namespace hg
