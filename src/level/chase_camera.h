#pragma once
// The level's camera: follows the truck from behind and above, on real time so that it still
// settles while the level is paused or slowed.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace hg {

class ChaseCamera : public Behaviour {
  public:
    ChaseCamera() : Behaviour(kLateUpdate) {}

    ObjRef Target;
    float Distance = 16.0f;
    float Height = 6.5f;
    // How quickly the camera catches up, per second.
    float Follow = 4.0f;

    void Start() override;
    void LateUpdate() override;

  private:
    Vec3 Wanted() const;
    void Aim();
};

}  // namespace hg
