#pragma once
// Where the level's camera wants to be, as plain geometry: the four views the camera button cycles
// through, a framing that keeps the truck and a nearby trailer in the picture, and the clearing that
// keeps the eye out of the ground, the scenery and the rig's own bodies.
#include <functional>
#include <vector>

#include "platform/core/math.h"

namespace hg {

enum class CameraView { Chase = 0, HighChase = 1, TopDown = 2, Cab = 3 };
constexpr int kCameraViewCount = 4;

CameraView NextCameraView(CameraView v);
// A stored number as a view; anything unknown is the chase view.
CameraView CameraViewFromIndex(int index);
const char* CameraViewCaption(CameraView v);

// An oriented box in the world (a body of the rig, a piece of scenery).
struct SolidBox {
    Vec3 centre;
    Quat rotation;
    Vec3 half;
    bool Contains(Vec3 p, float margin = 0) const;
    // Where the segment from `a` to `b` first enters the box, as a fraction of it; -1 for no hit.
    float FirstHit(Vec3 a, Vec3 b) const;
};

// What the camera looks at in one frame.
struct RigState {
    Vec3 truckPosition;
    Quat truckRotation;
    bool hasTrailer = false;
    Vec3 trailerPosition;
    Quat trailerRotation;
    float trailerLength = 10;
    bool hitched = false;
    // The truck's speed along its heading (negative reversing).
    float speedKmh = 0;
    // Whether the player holds the throttle towards reversing.
    bool reverseHeld = false;
};

// Reversing at parking speed, or standing with reverse held: the chase views follow the rig calmly.
bool ParkingInReverse(const RigState& rig);
// Near the loose trailer at parking speed, in front of it and facing its way: lining up to hitch.
bool BackingOntoTrailer(const RigState& rig);
// The heading the chase views follow: the truck's; lining up to hitch, the trailer's own, which
// stands still, so the picture holds still while the truck turns in it; once hitched while
// reversing at parking speed, half way between the truck's and the trailer's (the rig's, which
// swings half as much).
float FollowedHeadingDeg(const RigState& rig);

// The truck's and the trailer's boxes, generous enough to hold the cab and the cargo.
SolidBox TruckBox(const RigState& rig);
SolidBox TrailerBox(const RigState& rig);

// The camera around its look point: the heading it looks along, how steeply it looks down and how
// far back it stands.
struct CameraAim {
    float yawDeg = 0;
    float pitchDeg = 20;
    float distance = 12;
    Vec3 look;
    Vec3 Eye() const;
    Vec3 ViewDirection() const;
};

struct Lens {
    float fieldOfViewDeg = 60;
    float aspect = 16.0f / 9.0f;
};

// An unhitched trailer closer than this to the truck is framed with it.
constexpr float kFrameTrailerMetres = 45.0f;
// Closer than this to the loose trailer, the view lines up with it for the hitch.
constexpr float kHitchViewMetres = 30.0f;

// The aim a view wants for the rig as it is now, looking along the truck's heading or along `yawDeg`
// (the cab view always looks along the truck).
CameraAim WantedAim(CameraView view, const RigState& rig, const Lens& lens);
CameraAim WantedAim(CameraView view, const RigState& rig, const Lens& lens, float yawDeg);

// Whether a world point lies inside the picture of a camera at `eye` looking along `aim`, with
// `margin` of the half field left free at the edges (0.8: the middle 80 %).
bool InPicture(Vec3 eye, const CameraAim& aim, const Lens& lens, Vec3 point, float margin = 1.0f);

// Ground height at (x, z), or a very low value where there is none.
using GroundHeight = std::function<float(float x, float z)>;

// How much of the way from the look point to the eye is clear of the scenery (1 all of it), keeping
// `margin` metres from it (at least the clearance the eye always keeps).
float ClearReach(Vec3 look, Vec3 eye, const std::vector<SolidBox>& scenery, float margin = 0);

// How far the eye must rise for the line from the look point to it to pass `margin` metres over every
// one of `walls` in its way (the eye keeps its distance, so the picture keeps the rig).
float RiseOver(Vec3 look, Vec3 eye, const std::vector<SolidBox>& walls, float margin);

// Whether a piece of scenery is big enough to hide the rig (a building, a crown, a heap); the line
// of sight passes thin ones (posts, rails, poles) by.
bool HidesTheRig(const SolidBox& piece);

// Moves an eye that stands in a piece of scenery in front of it, towards the look point, or over it
// where that does not do.
Vec3 StepOutOf(Vec3 look, Vec3 eye, const std::vector<SolidBox>& scenery);

// Moves the eye so that the line from the look point to it clears the ground and the scenery (the eye
// pulls in towards the look point, or rises), and so that the eye is inside none of the rig's bodies
// and no piece of the scenery.
Vec3 ClearEye(Vec3 look, Vec3 eye, const GroundHeight& ground, const std::vector<SolidBox>& scenery,
              const std::vector<SolidBox>& bodies);

// Follows a wanted aim smoothly: the heading turns the short way round, so the view never swings
// through the rig, and a short shake can be laid over it.
class CameraMotion {
  public:
    void Update(const CameraAim& wanted, CameraView view, float dt);
    void Shake(float seconds);
    const CameraAim& aim() const { return aim_; }
    // The shake's offset of the look point this frame.
    Vec3 ShakeOffset() const;
    bool started() const { return started_; }

  private:
    CameraAim aim_;
    bool started_ = false;
    float shakeLeft_ = 0, shakeLength_ = 0, shakeClock_ = 0;
};

// The heading the views frame the rig along, turning towards the followed one at a capped rate:
// calmly (slowly, damped) while parking in reverse, so the picture never swings round with the truck.
class HeadingFollower {
  public:
    float Update(float targetDeg, bool calm, float dt);
    // Straight to a heading (the first frame, a teleport).
    void Snap(float headingDeg);
    float headingDeg() const { return heading_; }
    bool started() const { return started_; }

  private:
    float heading_ = 0;
    bool started_ = false;
};

// The fastest the calm heading turns, in degrees per second.
constexpr float kCalmTurnDegPerSecond = 18.0f;

// Heading of a rotation about the vertical, in degrees (0 along +Z, 90 along +X).
float HeadingDeg(Quat q);

}  // namespace hg
