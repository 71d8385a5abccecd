#pragma once
// The loading screen's controller: shows the loading picture and leads to the menu.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace hg {

class Loading : public Behaviour {
  public:
    Loading() : Behaviour(kNone) {}

    ObjRef LoadingPanel;
    ObjRef LoadingAd;

    void Start() override;
    Routine LoadingMain();
    // The loading screen's advertisement break.
    Routine LoadingAdC();
};

// Builds the "Loading" screen.
void BuildLoadingScreen(Engine& engine);

}  // namespace hg
