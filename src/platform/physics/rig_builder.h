#pragma once
// Ready-made rigs for a screen: a truck, a trailer, a heightfield ground and trigger zones, built
// from the physics and vehicle components. The truck's origin is the middle of its chassis, 1.3 m
// above level ground at rest; the trailer's is the middle of its bed, 1.8 m above the ground on its
// wheels and legs. Both face +Z at yaw 0.
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/data/vehicle_table.h"

namespace hg {

class Engine;

struct TruckRigSpec {
    // The engine figures of the vehicle controller (see VehicleController).
    float torque = 650;
    float topSpeed = 80;
    float mass = 7000;
    Color color{0.8f, 0.15f, 0.12f, 1};
    bool playerControlled = true;
    std::string name = "PlayerTractor";
    std::string tag = "PlayerTractor";
};
// A truck of the vehicle table.
TruckRigSpec TruckRigFor(const TruckSpec& truck);

struct TrailerRigSpec {
    float length = 10;  // metres, at least 5
    float mass = 3200;  // kilograms
    Color color{0.9f, 0.9f, 0.88f, 1};
    std::string name = "Trailer";
    std::string tag = "Trailer";
};
TrailerRigSpec TrailerRigFor(const TrailerSpec& trailer);

constexpr float kTruckRideHeight = 1.3f;
constexpr float kTrailerRideHeight = 1.8f;
// The top of the trailer's bed, in the trailer's frame (cargo stands on it).
constexpr float kTrailerBedTop = 0.175f;

// A truck with its VehicleController, six wheels and its attach point "Truck Attach Point".
GameObject& SpawnTruck(Engine& engine, const TruckRigSpec& spec = {}, Vec3 position = {},
                       float yawDegrees = 0, GameObject* parent = nullptr);
// A trailer with its TrailerController, four wheels, parking legs ("LegStand") and its attach point
// "Trailer Attach Point" (whose LegStand field names the legs).
GameObject& SpawnTrailer(Engine& engine, const TrailerRigSpec& spec = {}, Vec3 position = {},
                         float yawDegrees = 0, GameObject* parent = nullptr);
// Puts the trailer straight behind the truck with its kingpin on the fifth wheel (hitch it after).
void PlaceTrailerBehind(GameObject& truck, GameObject& trailer);

// A heightfield ground tagged "Terrain": heights[z * resolution + x] in metres above `corner`.
GameObject& CreateHeightfield(Engine& engine, std::string name, Vec3 corner, Vec3 size, int resolution,
                              std::vector<float> heights, GameObject* parent = nullptr);
// A trigger box zone with a tag ("FinalStop", "GameOver", "SpeedBraker" ...).
GameObject& CreateZone(Engine& engine, std::string name, std::string tag, Vec3 center, Vec3 size,
                       float yawDegrees = 0, GameObject* parent = nullptr);

}  // namespace hg
