#pragma once
// The farm's walkers come alive: a cow swings its legs and nods as it walks, a tractor's wheels roll
// with the ground it covers. Driven by how far the object moved since the last frame, so a walker
// that stands still stands still.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace hg {

class Gait : public Behaviour {
  public:
    Gait() : Behaviour(kUpdate) {}
    // Legs swing about their hips; the two diagonal pairs swing in opposite phase.
    struct Leg {
        ObjRef leg;
        float phase = 0;  // 0 or pi
    };
    std::vector<Leg> legs;
    ObjRef head;
    // Wheels roll about their axles (local x) by the distance over their radius.
    struct Roller {
        ObjRef wheel;
        float radius = 0.5f;
    };
    std::vector<Roller> wheels;
    // Radians of the stride per metre walked, and the widest swing in degrees.
    float stride = 3.2f;
    float swing = 28.0f;

    void Start() override;
    void Update() override;
    float travelled() const { return travelled_; }

  private:
    Vec3 last_{};
    float travelled_ = 0;
};

}  // namespace hg
