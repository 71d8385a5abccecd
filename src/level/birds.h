#pragma once
// A few birds wheeling high over the level, flapping now and then: life in the sky. Looks only.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace hg {

class Engine;

class Birds : public Behaviour {
  public:
    Birds() : Behaviour(kUpdate) {}
    struct Bird {
        ObjRef body, leftWing, rightWing;
        float offset = 0;  // radians round the circle behind the leader
    };
    std::vector<Bird> flock;
    float radius = 40, height = 30;
    // Radians a second round the circle.
    float speed = 0.18f;

    void Update() override;
    float angle() const { return angle_; }

  private:
    float angle_ = 0, clock_ = 0;
};

// A flock of `count` birds circling over `centre` (on the ground), under `parent`.
Birds& AddFlock(Engine& engine, GameObject& parent, Vec3 centre, int count);

}  // namespace hg
