// Run-wide vehicle settings, the player's held inputs and the truck and trailer components.
#include "platform/physics/vehicle.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace hg {

namespace {

// The steering method and the player's inputs of one engine (one run of the app).
struct DrivingState {
    SteeringMethod steering = SteeringMethod::Buttons;
    bool tiltSensor = false;
    // Set writes `set`; readers see `held`, which changes at BeginFrame, so inputs stay constant
    // within a frame.
    VehicleControls set, held;
};

// Outside any engine nothing is held and nothing can be set.
DrivingState* Driving() {
    return Engine::HasCurrent() ? &Engine::Current().Slot<DrivingState>() : nullptr;
}

// NaN and infinities become 0 rather than a limit: 1.7 in -1..1 gives 1, but infinity gives 0, so
// a broken input does not turn into full throttle.
float Clean(float v, float lo, float hi) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f;
}

}  // namespace

std::string_view SteeringMethodName(SteeringMethod method) {
    switch (method) {
        case SteeringMethod::Buttons:
            return "buttons";
        case SteeringMethod::Tilt:
            return "tilt";
        case SteeringMethod::Wheel:
            return "wheel";
        case SteeringMethod::Joystick:
            return "joystick";
    }
    // Reached only by a value outside the enum, which reads as the default method.
    return "buttons";
}

SteeringMethod VehicleSettings::steering() {
    DrivingState* d = Driving();
    return d ? d->steering : SteeringMethod::Buttons;
}
void VehicleSettings::SetSteering(SteeringMethod method) {
    if (DrivingState* d = Driving()) d->steering = method;
}
bool VehicleSettings::hasTiltSensor() {
    DrivingState* d = Driving();
    return d && d->tiltSensor;
}
void VehicleSettings::SetTiltSensor(bool present) {
    if (DrivingState* d = Driving()) d->tiltSensor = present;
}
// The tilt sensor flag is kept, as it describes the device and not a choice of the player.
void VehicleSettings::Reset() {
    if (DrivingState* d = Driving()) d->steering = SteeringMethod::Buttons;
}

void VehicleInput::Set(float throttle, float steer, float brake) {
    if (DrivingState* d = Driving())
        d->set = {Clean(throttle, -1, 1), Clean(steer, -1, 1), Clean(brake, 0, 1)};
}
VehicleControls VehicleInput::Held() {
    DrivingState* d = Driving();
    return d ? d->held : VehicleControls{};
}
void VehicleInput::BeginFrame() {
    BeginFrame(Engine::Current());
}
void VehicleInput::BeginFrame(Engine& engine) {
    DrivingState& d = engine.Slot<DrivingState>();
    // `set` is copied, not cleared, so one Set call stays in force over the following frames.
    d.held = d.set;
}
void VehicleInput::Reset() {
    // Both are cleared; with `set` left alone, the next BeginFrame would bring the old inputs
    // back.
    if (DrivingState* d = Driving()) d->set = d->held = {};
}

TrailerController* VehicleController::trailer() const {
    return trailer_.get();
}
void VehicleController::SetTrailer(TrailerController* t) {
    trailer_ = t;
}

// With several player-controlled vehicles, the first in the engine's search order wins.
VehicleController* ActivePlayerVehicle(const Engine& engine) {
    for (VehicleController* v : engine.FindObjectsOfType<VehicleController>())
        if (v->playerControlled) return v;
    return nullptr;
}

VehicleController* ActivePlayerVehicle() {
    return Engine::HasCurrent() ? ActivePlayerVehicle(Engine::Current()) : nullptr;
}

}  // namespace hg
