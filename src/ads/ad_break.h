#pragma once
// An advertisement break: a screen's loading overlay goes up, a full-screen advertisement is asked
// for while it is up, and the overlay comes down again. Both waits count real time, so a break keeps
// its length while the game is slowed or paused.
#include "ads/ads_manager.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hg {

// The operation of AdsManager that a break asks for its advertisement.
using AdRequest = void (AdsManager::*)();

// Overlay up, 1 s of real time, `request` on AdsManager::Instance(), 1.5 s of real time, overlay
// down. Started by the screen controller that owns it; it ends with that controller's screen.
Routine AdBreak(ObjRef overlay, AdRequest request);

}  // namespace hg
