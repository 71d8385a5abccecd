// Run-wide vehicle settings, the player's held inputs and the truck and trailer components.
#include "platform/physics/vehicle.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace hg {

namespace {

SteeringMethod gSteering = SteeringMethod::Buttons;
bool gTiltSensor = false;
VehicleControls gSet, gHeld;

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
    return "buttons";
}

SteeringMethod VehicleSettings::steering() {
    return gSteering;
}
void VehicleSettings::SetSteering(SteeringMethod method) {
    gSteering = method;
}
bool VehicleSettings::hasTiltSensor() {
    return gTiltSensor;
}
void VehicleSettings::SetTiltSensor(bool present) {
    gTiltSensor = present;
}
void VehicleSettings::Reset() {
    gSteering = SteeringMethod::Buttons;
}

void VehicleInput::Set(float throttle, float steer, float brake) {
    gSet = {Clean(throttle, -1, 1), Clean(steer, -1, 1), Clean(brake, 0, 1)};
}
VehicleControls VehicleInput::Held() {
    return gHeld;
}
void VehicleInput::BeginFrame() {
    gHeld = gSet;
}
void VehicleInput::Reset() {
    gSet = gHeld = {};
}

TrailerController* VehicleController::trailer() const {
    return trailer_.get();
}
void VehicleController::SetTrailer(TrailerController* t) {
    trailer_ = t;
}

VehicleController* ActivePlayerVehicle(const Engine& engine) {
    for (VehicleController* v : engine.FindObjectsOfType<VehicleController>())
        if (v->playerControlled) return v;
    return nullptr;
}

VehicleController* ActivePlayerVehicle() {
    return Engine::HasCurrent() ? ActivePlayerVehicle(Engine::Current()) : nullptr;
}

}  // namespace hg
