#include "platform/physics/vehicle_handling.h"

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"

namespace hg::handling {

namespace {

constexpr float kThrottleIn = 0.6f;   // pedal travel per second, pressing
constexpr float kThrottleOut = 6.0f;  // letting up
constexpr float kBrakeIn = 4.0f;
constexpr float kBrakeOut = 8.0f;
// The full brake: this much at parking speeds, rising to the road figure by the road speed.
constexpr float kBrakeParkingDecel = 3.2f;
constexpr float kBrakeRoadDecel = 5.0f;
constexpr float kParkingKmh = 15.0f;
constexpr float kRoadKmh = 45.0f;
constexpr float kEngineBrakeParking = 2.6f;
constexpr float kEngineBrakeRoad = 0.8f;
// Sideways acceleration the steering allows at speed (m/s^2).
constexpr float kSteerLateralAccel = 7.0f;
// The wheels turn at this rate at a standstill (rad/s), half of it at kSteerHalfRateSpeed (m/s).
constexpr float kSteerRate = 1.4f;
constexpr float kSteerHalfRateSpeed = 6.0f;
constexpr float kSteerReturn = 2.0f;

float Toward(float from, float to, float step) {
    return from + std::clamp(to - from, -step, step);
}

// From `low` at parking speeds to `high` at road speeds.
float BySpeed(float kmh, float low, float high) {
    float t = std::clamp((std::fabs(kmh) - kParkingKmh) / (kRoadKmh - kParkingKmh), 0.0f, 1.0f);
    return low + (high - low) * t;
}

}  // namespace

float TravelThrottle(float pedal, float held, float dt) {
    // Pressing the other way first lets the pedal up.
    bool pressing = held * pedal >= 0 && std::fabs(held) > std::fabs(pedal);
    return Toward(pedal, pressing ? held : (held * pedal < 0 ? 0.0f : held),
                  (pressing ? kThrottleIn : kThrottleOut) * dt);
}

float TravelBrake(float pedal, float held, float dt) {
    return Toward(pedal, held, (held > pedal ? kBrakeIn : kBrakeOut) * dt);
}

float BrakeDecel(float kmh) {
    return BySpeed(kmh, kBrakeParkingDecel, kBrakeRoadDecel);
}

float EngineBrakeDecel(float kmh, float throttlePedal) {
    if (std::fabs(throttlePedal) >= kIdlePedal) return 0.0f;
    return BySpeed(kmh, kEngineBrakeParking, kEngineBrakeRoad);
}

float SteerLock(float maxSteerDegrees, float wheelbase, float speed) {
    float lockLimit =
        (std::isfinite(maxSteerDegrees) ? std::clamp(maxSteerDegrees, 0.0f, 70.0f) : 0.0f) * kDegToRad;
    return std::min(lockLimit, std::atan(wheelbase * kSteerLateralAccel / std::max(speed * speed, 1e-3f)));
}

float TurnWheels(float angle, float target, float speed, float dt) {
    float rate = kSteerRate / (1.0f + std::fabs(speed) / kSteerHalfRateSpeed);
    bool centring = target * angle < 0 || std::fabs(target) < std::fabs(angle);
    return Toward(angle, target, (centring ? rate * kSteerReturn : rate) * dt);
}

}  // namespace hg::handling
