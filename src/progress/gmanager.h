#pragma once
// The game-wide manager: created on first use, survives every screen change, keeps the screen
// awake and writes two first-start defaults of the store.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "progress/run_state.h"

namespace hg {

class GManager : public Behaviour {
  public:
    GManager() : Behaviour(kNone) {}

    // The live manager, created first when there is none.
    static GManager& Instance();
    static bool HasInstance() { return instance.get() != nullptr; }
    // Forgets the manager (a new start of the app).
    static void ResetForNewRun() { instance = Ref<GManager>(); }

    void Awake() override;

  private:
    static inline Ref<GManager> instance;
    bool created_ = false;
};

}  // namespace hg
