#pragma once
// An outline round the parking bay on the ground: white while any part of the rig is outside it,
// green once the whole rig (the truck and its hitched trailer) stands inside.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace hg {

class AidContext;
class Line;

class BayOutline : public Behaviour {
  public:
    BayOutline() : Behaviour(kLateUpdate) {}

    Ref<AidContext> Context;
    Ref<Line> Outline;

    void LateUpdate() override;
    // Whether every corner of the truck and of its hitched trailer lies inside a bay.
    bool RigInside() const;

  private:
    bool drawn_ = false;
};

constexpr Color kBayOutside{0.95f, 0.95f, 0.95f, 1};
constexpr Color kBayInside{0.0f, 0.85f, 0.35f, 1};

GameObject& BuildBayOutline(Engine& engine, AidContext& context);

}  // namespace hg
