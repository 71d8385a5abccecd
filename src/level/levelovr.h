#pragma once
// A diagnostic probe: writes a debug line when its body touches a piece tagged "Part".
#include "platform/core/behaviour.h"

namespace hg {

class levelovr : public Behaviour {
  public:
    levelovr() : Behaviour(kNone) {}
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace hg
