#pragma once
// What the player's controls ask of the vehicle, each from -1 to 1: the scenario runner's `drive`
// command and the desktop's keys write it, the vehicle controller reads it every physics step.
namespace hg {

struct DriveInput {
    float throttle = 0.0f;
    float steer = 0.0f;
    float brake = 0.0f;
};

// The input held for the player vehicle (neutral when the app starts).
DriveInput& PlayerDriveInput();

}  // namespace hg
