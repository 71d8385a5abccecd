/*
 * Reads and changes the engine figures of whichever vehicle is active at the moment of the call,
 * keeping no copy. Reads give 0 without a log line when there is none, while changes go through
 * Vehicle(), which logs the error and returns null so that the caller skips the write.
 */
#include "level/player_vehicle.h"

#include "platform/core/engine.h"
#include "platform/physics/vehicle.h"

namespace hg {

namespace {
VehicleController* Vehicle() {
    VehicleController* v = ActivePlayerVehicle();
    if (!v) Debug::LogError("there is no active player vehicle to tune");
    return v;
}
}  // namespace

bool PlayerEngine::Exists() {
    return ActivePlayerVehicle() != nullptr;
}

float PlayerEngine::Torque() {
    VehicleController* v = ActivePlayerVehicle();
    return v ? v->engineTorque : 0.0f;
}

float PlayerEngine::TopSpeed() {
    VehicleController* v = ActivePlayerVehicle();
    return v ? v->topSpeed : 0.0f;
}

void PlayerEngine::Set(float torque, float topSpeed) {
    if (VehicleController* v = Vehicle()) {
        v->engineTorque = torque;
        v->topSpeed = topSpeed;
    }
}

// Amounts build up over repeated calls, and nothing here clamps the result.
void PlayerEngine::Add(float torque, float topSpeed) {
    if (VehicleController* v = Vehicle()) {
        v->engineTorque += torque;
        v->topSpeed += topSpeed;
    }
}

void PlayerEngine::SetTorque(float torque) {
    if (VehicleController* v = Vehicle()) v->engineTorque = torque;
}

}  // namespace hg
