#pragma once
// On the truck: a rig that has fallen below the ground (through it, or off its edge) loses the
// attempt at once, with the reason "left the road", instead of falling for ever.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace hg {

class PlayUI;
class Terrain;

class GroundWatch : public Behaviour {
  public:
    GroundWatch() : Behaviour(kFixedUpdate) {}

    // How far below the ground's surface a body's origin may be before it counts as fallen (a truck
    // lying on its side still has its origin a metre above the ground).
    static constexpr float kBelowGround = 1.0f;

    void Start() override;
    void FixedUpdate() override;

  private:
    bool Fallen(const GameObject& body) const;
    float GroundHeight(float x, float z) const;

    Ref<PlayUI> playui;
    std::vector<Ref<Terrain>> grounds;
};

}  // namespace hg
