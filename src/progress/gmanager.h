#pragma once
// The game-wide manager: created on first use, survives every screen change, keeps the screen
// awake and writes two first-start defaults of the store.
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "progress/run_state.h"

namespace hg {

class GManager : public Behaviour {
  public:
    GManager() : Behaviour(kNone) {}

    // The live manager, created first when there is none.
    static GManager& Instance();
    static bool HasInstance() { return Engine::HasCurrent() && Registered().get() != nullptr; }
    // Forgets the manager of the current engine (a new engine starts without one).
    static void ResetForNewRun() {
        if (Engine::HasCurrent()) Registered() = Ref<GManager>();
    }

    void Awake() override;

  private:
    // The live one of the current engine.
    static Ref<GManager>& Registered();
    bool created_ = false;
};

}  // namespace hg
