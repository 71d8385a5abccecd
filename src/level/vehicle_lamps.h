#pragma once
// The truck's rear lamps follow the driver: brake lamps while braking (the brake pedal, or the
// throttle held against the way the truck rolls), reversing lamps while the truck backs up.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace hg {

struct LampState {
    bool braking = false;
    bool reversing = false;
};

// What the lamps show for these driver inputs at this road speed (km/h, negative backing up).
LampState LampsFor(float throttle, float brake, float speedKmh);

class VehicleLamps : public Behaviour {
  public:
    VehicleLamps() : Behaviour(kUpdate) {}
    void Update() override;
    ObjRef BrakeLights;
    ObjRef ReverseLights;
};

}  // namespace hg
