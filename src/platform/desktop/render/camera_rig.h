#pragma once
// The desktop's camera rig: a chase view that follows the player's truck smoothly from behind,
// and a reversing view from above the cab looking back over the coupling, taken while the truck
// backs up or while an unhitched trailer is close behind it. The rig sits on the level's camera
// object (or on its own camera when the screen has none) and runs on real time, so it still settles
// while the level is paused.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace hg::desktop {

// What the rig looks at in one frame.
struct RigTarget {
    Vec3 position;
    Quat rotation;
    Vec3 velocity;
    bool reversing = false;     // backing up
    bool trailerClose = false;  // an unhitched trailer close behind
};

// The pure motion of the rig: where the camera goes and where it looks.
class RigMotion {
  public:
    static constexpr float kChaseDistance = 13.0f, kChaseHeight = 5.0f;
    static constexpr float kReverseAhead = 8.0f, kReverseHeight = 11.0f, kReverseLookBack = 8.0f;

    void Update(const RigTarget& target, float dt);
    // Keeps the camera above the ground at its position (ground height given).
    void KeepAbove(float groundHeight);
    Vec3 position() const { return position_; }
    Vec3 lookAt() const { return lookAt_; }
    Quat rotation() const;
    // 0 in the chase view, 1 in the reversing view (blended in between).
    float reverseBlend() const { return blend_; }
    bool started() const { return started_; }

  private:
    void Wanted(const RigTarget& t, Vec3& eye, Vec3& look) const;
    bool started_ = false;
    Vec3 position_{}, lookAt_{};
    float blend_ = 0;
    float reverseHold_ = 0;
};

class CameraRig : public Behaviour {
  public:
    CameraRig() : Behaviour(kLateUpdate) {}
    void LateUpdate() override;
    const RigMotion& motion() const { return motion_; }

  private:
    RigTarget Observe(const GameObject& truck) const;
    RigMotion motion_;
};

// Puts a rig on the screen's view when it has a player truck: on the active camera's object, or
// on a camera of its own. Returns the rig (null when there is no truck).
CameraRig* EnsureCameraRig(Engine& engine);

// Ground height under a world point from the screen's terrain tiles, or a very low value.
float GroundHeightAt(const Engine& engine, float x, float z);

}  // namespace hg::desktop
