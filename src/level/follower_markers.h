#pragma once
// Marker objects tied to the player's rig: one rides on the truck once the level has run for a
// while, the other keeps pointing at the trailer.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hg {

// Rides exactly on the truck (tag "PlayerTractor"), from 9 s of game time after the screen starts.
class ArrowFollow : public Behaviour {
  public:
    ArrowFollow() : Behaviour(kUpdate) {}

    // The truck, searched for afresh every frame.
    ObjRef PlayerTarget;
    // Set once the marker has started following.
    bool ISEnter = false;

    void Start() override;
    void Update() override;
    Routine TimerC();
};

// Keeps its forward axis pointing at the trailer (tag "Trailer").
class ArrowFollowT : public Behaviour {
  public:
    ArrowFollowT() : Behaviour(kUpdate) {}

    // The trailer, searched for afresh every frame.
    ObjRef PlayerTarget;

    void Update() override;
};

}  // namespace hg
