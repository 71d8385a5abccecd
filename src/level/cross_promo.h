#pragma once
// The cross-promotion strip: icons that pass through its focus area grow to 110 % and shrink back.
#include "platform/core/behaviour.h"
#include "platform/physics/physics.h"

namespace hg {

// The focus area, a 2D trigger on the user-interface layer.
class GameAds : public Behaviour {
  public:
    GameAds() : Behaviour(kNone) {}
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;
};

// On every icon: eases its X and Y scale towards `LerpValue`, 5 % of the way each frame.
class GameAdsScaling : public Behaviour {
  public:
    GameAdsScaling() : Behaviour(kUpdate) {}

    float LerpValue = 1.0f;

    void Update() override;
};

}  // namespace hg
