#pragma once
// How a truck handles, apart from the Bullet plumbing of the raycast vehicles: how far the pedals
// travel each step, how hard the engine holds back with the throttle off, how hard the brakes pull,
// and how fast the wheels turn. All speeds are along the truck's heading.
namespace hg::handling {

constexpr float kGravity = 9.81f;
// Below this speed (km/h) with no throttle the truck stands on its brakes.
constexpr float kHoldBelowKmh = 1.5f;
// The parking brake: what holds a standing truck, or a trailer on its legs (m/s^2 at most).
constexpr float kParkingBrakeDecel = 0.9f * kGravity;
// The throttle pedal counts as up below this much travel: the engine holds back instead of pulling.
constexpr float kIdlePedal = 0.05f;

// The throttle pedal moves towards what the driver holds: pressed in over about 1.7 s (a
// tap only creeps the truck on), let up almost at once.
float TravelThrottle(float pedal, float held, float dt);
// The brake pedal goes down in a quarter of a second and comes up faster.
float TravelBrake(float pedal, float held, float dt);

// Deceleration of the full brake at a speed (m/s^2): gentle enough at parking speeds that a load
// on the trailer does not slide, firmer on the open road.
float BrakeDecel(float kmh);
// Engine braking with the throttle pedal up (m/s^2): strong at parking speeds, so a released truck
// comes to rest within a few metres, and milder at road speeds. Zero while the pedal pulls.
float EngineBrakeDecel(float kmh, float throttlePedal);

// The most the wheels may turn at a speed (radians): less lock the faster the truck goes.
float SteerLock(float maxSteerDegrees, float wheelbase, float speed);
// Turns the wheels from `angle` towards `target` (radians) for one step: slower the faster the truck
// goes, and back towards the centre faster than away from it.
float TurnWheels(float angle, float target, float speed, float dt);

}  // namespace hg::handling
