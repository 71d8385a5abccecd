#pragma once
// What every driving aid of the level screen shares: the level it is played in, the level's
// surroundings (read on first use, once the set-up has switched the chosen level on) and the rig.
#include <vector>

#include "level/aids/aid_world.h"
#include "level/aids/rig_model.h"
#include "platform/core/behaviour.h"
#include "progress/aid_settings.h"

namespace hg {

class VehicleController;
class TrailerController;

class AidContext : public Behaviour {
  public:
    AidContext() : Behaviour(kNone) {}

    int level = 1;
    std::vector<Vec2> route;
    float roadWidth = 16;

    bool On(Aid aid) const { return AidOn(aid, level); }
    const AidWorld& world();

    VehicleController* truck() const;
    // The trailer hitched to the truck, or null.
    TrailerController* hitchedTrailer() const;
    // The level's trailer waiting to be hitched, or null once it is hitched.
    TrailerController* waitingTrailer() const;
    // The rig's geometry with this trailer (any trailer of the screen).
    RigGeometry Geometry(const TrailerController& trailer) const;
    // Which way the rig is going or about to go: -1 reversing (also at rest), +1 forwards.
    float Direction() const;

  private:
    bool read_ = false;
    AidWorld world_;
};

// The screen's aid context, or null.
AidContext* FindAidContext();

}  // namespace hg
