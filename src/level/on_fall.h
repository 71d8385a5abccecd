#pragma once
// A watched body (the load on the trailer, ...): touching the ground loses the attempt.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace hg {

class PlayUI;

class OnFall : public Behaviour {
  public:
    OnFall() : Behaviour(kNone) {}
    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;

  private:
    Ref<PlayUI> playui;
};

}  // namespace hg
