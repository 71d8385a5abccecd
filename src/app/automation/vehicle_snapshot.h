#pragma once
// The `vehicle` part of a snapshot: the active player vehicle's engine figures and steering method.
namespace hg {

class Engine;
class Json;

// Writes {"torque":T,"top_speed":V,"steering":"buttons"}, or null when there is no player vehicle.
void WriteVehicle(Json& j, const Engine& engine);

}  // namespace hg
