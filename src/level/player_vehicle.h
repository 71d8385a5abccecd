#pragma once
// The engine figures of the active player vehicle, in the vehicle controller's own units. The
// level's scripts change them at set-up, with the engine-power slider and in speed breakers.
namespace hg {

struct PlayerEngine {
    // Whether there is an active player vehicle to tune; every change below is passed over (with
    // an error line) when there is none.
    static bool Exists();
    static float Torque();
    static float TopSpeed();
    static void Set(float torque, float topSpeed);
    static void Add(float torque, float topSpeed);
    static void SetTorque(float torque);
};

}  // namespace hg
