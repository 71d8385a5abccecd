#pragma once
// The trailer's script: puts the trailer on the level's start marker when it is switched on.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace hg {

class TrailerPosition : public Behaviour {
  public:
    TrailerPosition() : Behaviour(kNone) {}

    // One marker per level; level n at index n - 1.
    std::vector<ObjRef> TrailerStartingPos;

    void Awake() override;
};

}  // namespace hg
