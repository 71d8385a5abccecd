/*
 * Turns throttle, brake and signed speed into two lamp flags each frame, then switches the lamp
 * objects to match. LampsFor keeps no state, so the result depends on the current inputs alone.
 */
#include "level/vehicle_lamps.h"

#include "platform/physics/vehicle.h"

namespace hg {

namespace {
// Below this the truck counts as standing; a throttle held either way then only starts it moving.
constexpr float kRollingKmh = 0.8f;
constexpr float kPressed = 0.05f;
}  // namespace

LampState LampsFor(float throttle, float brake, float speedKmh) {
    LampState s;
    const bool rollingAhead = speedKmh > kRollingKmh, rollingBack = speedKmh < -kRollingKmh;
    // At 10 km/h a throttle of -0.5 lights the brake lamps only; at -10 km/h a throttle of 0.5
    // lights both pairs.
    const bool heldAgainst = (rollingAhead && throttle < -kPressed) || (rollingBack && throttle > kPressed);
    s.braking = brake > kPressed || heldAgainst;
    s.reversing = rollingBack || (throttle < -kPressed && !rollingAhead);
    return s;
}

void VehicleLamps::Update() {
    const VehicleController* v = gameObject().GetComponent<VehicleController>();
    if (!v) return;
    const LampState s = LampsFor(v->throttle, v->brake, v->speedKmh());
    // An unset lamp is skipped, and SetActive is called only on a change.
    if (BrakeLights && BrakeLights->activeSelf() != s.braking) BrakeLights.SetActive(s.braking);
    if (ReverseLights && ReverseLights->activeSelf() != s.reversing) ReverseLights.SetActive(s.reversing);
}

}  // namespace hg
