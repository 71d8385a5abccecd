#pragma once
// A kinematic model of the rig seen from above: the truck on a single track (front wheels steer, the
// rear axle does not slide) and a trailer pulled at its kingpin. It predicts where the trailer's rear
// axle will go and the hitch angle past which the rig can no longer straighten by reversing.
//
// Headings are in radians about the vertical, 0 along +Z and growing towards +X (a right turn).
// The hitch angle is the truck's heading minus the trailer's.
#include <optional>
#include <vector>

#include "platform/core/math.h"

namespace hg {

class GameObject;

struct RigGeometry {
    // Front axle to rear axle of the truck (L).
    float wheelbase = 4.3f;
    // How far the fifth wheel sits behind the truck's rear axle (a; negative ahead of it).
    float hitchOffset = -0.3f;
    // Kingpin to the trailer's rear axle (L2).
    float trailerBase = 5.0f;
    // Along the truck, where its rear axle lies from the truck's origin.
    float truckAxleZ = -1.9f;
    // Along the trailer, where its rear axle lies from the trailer's origin.
    float trailerAxleZ = -1.95f;
    // The front tyres slip a little at a sharp lock: the truck turns as if its wheels stood at this
    // share of their angle (measured on the rig at full lock).
    float steerShare = 0.965f;
    // The coupling's swing stop (radians): past it the trailer turns with the truck.
    float hitchStop = 100.0f * kDegToRad;
};

// Where the rig stands, in the ground plane (x, z).
struct RigPose {
    Vec2 truckAxle{};
    float truckHeading = 0;
    float trailerHeading = 0;
    float hitchAngle() const;
};

// Axle and attach-point positions read from the truck and trailer as they were built.
RigGeometry GeometryOf(const GameObject& truck, const GameObject& trailer);
// The truck's axle and both headings, from the live objects.
RigPose PoseOf(const RigGeometry& geometry, const GameObject& truck, const GameObject& trailer);
// A body's heading (radians) from its forward direction.
float HeadingOf(const GameObject& object);
// The ground-plane position of a point on a body's centre line, `z` metres along it.
Vec2 PointAlong(const GameObject& object, float z);

// Rate of change of the hitch angle per metre the truck's rear axle travels (negative metres are
// reversing), at steering angle `steer` (radians, positive right).
float HitchAngleRate(const RigGeometry& g, float hitchAngle, float steer, float direction);

// The trailer's rear axle over the next `trailerMetres` of its travel, one point every `spacing`
// metres, driving forwards (`direction` +1) or backwards (-1) at a fixed steering angle. Stops
// early when the trailer hardly moves any more (the rig folds up).
std::vector<Vec2> PredictTrailerAxle(const RigGeometry& g, RigPose pose, float steer, float direction,
                                     float trailerMetres, float spacing = 0.5f);
// The same for the truck's own rear axle (no trailer behind it).
std::vector<Vec2> PredictTruckAxle(const RigGeometry& g, RigPose pose, float steer, float direction,
                                   float metres, float spacing = 0.5f);

// The hitch angle (radians, positive) beyond which full steering while reversing no longer brings
// the trailer back in line: where the trailer's swing at full lock is exactly matched, that is
// tan(maxSteer) = L sin(phi) / (L2 + a cos(phi)). Empty when even a folded rig can still be
// straightened (a long trailer behind a truck with a large lock).
std::optional<float> JackknifeAngle(const RigGeometry& g, float maxSteer);
// The steering angle (radians) that holds a reversing rig at `hitchAngle`; steering past it towards
// the trailer's side folds the rig further.
float HoldingSteer(const RigGeometry& g, float hitchAngle);

}  // namespace hg
