/*
 * Steps a flat two-body rig along in small moves to foresee its path, and solves for the steering
 * that balances the hitch angle. GeometryOf and PoseOf read lengths and headings from live
 * objects; both predictors then feed a copy of the pose through Advance. HitchAngleRate,
 * JackknifeAngle and HoldingSteer use the same equations in closed form, so a change to the motion
 * in Advance has to be carried into them as well.
 */
#include "level/aids/rig_model.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/physics/vehicle.h"

namespace hg {

namespace {

constexpr float kPi = 3.14159265358979f;

// Integration step along the truck's travel (metres).
constexpr float kStep = 0.05f;
// A rig that has folded moves its trailer's axle only this much per metre of the truck: stop there.
constexpr float kFoldedShare = 0.05f;

// Sine goes to x and cosine to z because heading 0 points along +Z; the y of a ground-plane Vec2
// holds world z.
Vec2 Dir(float heading) {
    return {std::sin(heading), std::cos(heading)};
}
Vec2 Add(Vec2 p, Vec2 d, float s) {
    return {p.x + d.x * s, p.y + d.y * s};
}
float Gap(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

float AttachZ(const GameObject& body, const char* name, float fallback) {
    const GameObject* p = body.FindChild(name);
    return p ? p->transform().localPosition().z : fallback;
}

// Mean position along the body of the wheels that steer (or of those that do not).
template <class Wheels>
float AxleZ(const Wheels& wheels, bool steering, float fallback) {
    // Several axles become one at their mean: wheels at z -1 and -3 act as a single axle at -2.
    float sum = 0;
    int n = 0;
    for (const WheelSpec& w : wheels)
        if (w.steers == steering) sum += w.position.z, ++n;
    return n ? sum / static_cast<float>(n) : fallback;
}

// Walks from the truck's axle to the hitch, then back along the trailer. A negative hitchOffset
// moves the hitch ahead of the axle.
Vec2 TrailerAxle(const RigGeometry& g, Vec2 truckAxle, float truckHeading, float trailerHeading) {
    Vec2 hitch = Add(truckAxle, Dir(truckHeading), -g.hitchOffset);
    return Add(hitch, Dir(trailerHeading), -g.trailerBase);
}

// Brings a difference into -pi to pi, so headings 3.1 and -3.1 are about -0.08 apart, not 6.2.
float WrapAngle(float a) {
    return std::remainder(a, 2.0f * kPi);
}

// One step of `ds` metres of the truck's rear axle.
void Advance(const RigGeometry& g, RigPose& pose, float steer, float ds) {
    const float turn = std::tan(steer * g.steerShare) / g.wheelbase;
    const float phi = pose.hitchAngle();
    // The hitch's sideways speed as the trailer sees it, divided by its length. The second term is
    // the swing of a hitch that does not sit right on the truck's axle.
    const float trailerTurn = (std::sin(phi) - g.hitchOffset * turn * std::cos(phi)) / g.trailerBase;
    // Moves along the heading halfway through the step; using the starting heading would drift off
    // the arc in a bend.
    const float mid = pose.truckHeading + turn * ds * 0.5f;
    pose.truckAxle = Add(pose.truckAxle, Dir(mid), ds);
    pose.truckHeading += turn * ds;
    pose.trailerHeading += trailerTurn * ds;
    const float folded = pose.hitchAngle();
    if (std::fabs(folded) > g.hitchStop)
        pose.trailerHeading = pose.truckHeading - std::copysign(g.hitchStop, folded);
}

}  // namespace

float RigPose::hitchAngle() const {
    return WrapAngle(truckHeading - trailerHeading);
}

RigGeometry GeometryOf(const GameObject& truck, const GameObject& trailer) {
    RigGeometry g;
    if (const auto* vc = truck.GetComponent<VehicleController>()) {
        const float front = AxleZ(vc->wheels, true, 2.4f);
        g.truckAxleZ = AxleZ(vc->wheels, false, -1.9f);
        // The floor keeps later divisions by the wheelbase away from zero.
        g.wheelbase = std::max(0.5f, front - g.truckAxleZ);
    }
    // Needs truckAxleZ from the block above. An axle at -1.9 and an attach point at -1.6 give
    // -0.3, a hitch ahead of the axle.
    g.hitchOffset = g.truckAxleZ - AttachZ(truck, "Truck Attach Point", g.truckAxleZ + 0.3f);
    if (const auto* tc = trailer.GetComponent<TrailerController>()) {
        g.trailerAxleZ = AxleZ(tc->wheels, false, -1.95f);
        const float kingpin = AttachZ(trailer, "Trailer Attach Point", g.trailerAxleZ + 5.0f);
        g.trailerBase = std::max(0.5f, kingpin - g.trailerAxleZ);
    }
    return g;
}

float HeadingOf(const GameObject& object) {
    const Vec3 f = object.transform().forward();
    return std::atan2(f.x, f.z);
}

Vec2 PointAlong(const GameObject& object, float z) {
    const Vec3 p = object.transform().TransformPoint({0, 0, z});
    return {p.x, p.z};
}

RigPose PoseOf(const RigGeometry& g, const GameObject& truck, const GameObject& trailer) {
    return {PointAlong(truck, g.truckAxleZ), HeadingOf(truck), HeadingOf(trailer)};
}

// The truck's turn per metre minus the trailer's, as in Advance. Reversing with straight wheels at
// phi 0.2 and a 5 m trailer gives about +0.04 per metre, so a small fold grows by itself.
float HitchAngleRate(const RigGeometry& g, float phi, float steer, float direction) {
    const float t = std::tan(steer * g.steerShare);
    return direction * (t / g.wheelbase - std::sin(phi) / g.trailerBase +
                        g.hitchOffset * t * std::cos(phi) / (g.wheelbase * g.trailerBase));
}

std::vector<Vec2> PredictTrailerAxle(const RigGeometry& g, RigPose pose, float steer, float direction,
                                     float trailerMetres, float spacing) {
    const float ds = direction < 0 ? -kStep : kStep;
    Vec2 last = TrailerAxle(g, pose.truckAxle, pose.truckHeading, pose.trailerHeading);
    std::vector<Vec2> points{last};
    float travelled = 0, sinceDrawn = 0;
    // The truck may travel at most a few times the trailer's distance before the rig counts as folded.
    const int maxSteps = static_cast<int>(trailerMetres / kStep / kFoldedShare);
    // The step limit lets the truck cover 20 times the trailer's distance; it ends the loop when a
    // folded trailer hardly moves.
    for (int i = 0; i < maxSteps && travelled < trailerMetres; ++i) {
        Advance(g, pose, steer, ds);
        Vec2 now = TrailerAxle(g, pose.truckAxle, pose.truckHeading, pose.trailerHeading);
        // Distance is measured on the trailer's axle, which in a bend covers a different length
        // from the truck's.
        const float moved = Gap(now, last);
        travelled += moved, sinceDrawn += moved;
        last = now;
        if (sinceDrawn >= spacing) points.push_back(now), sinceDrawn = 0;
    }
    // Adds the leftover end, so the last gap may be shorter than the spacing.
    if (sinceDrawn > 0) points.push_back(last);
    return points;
}

// Advance turns the trailer heading too, but the truck's motion never reads it, so any value will
// do there. No leftover end is added, so the path can stop short by less than one spacing.
std::vector<Vec2> PredictTruckAxle(const RigGeometry& g, RigPose pose, float steer, float direction,
                                   float metres, float spacing) {
    const float ds = direction < 0 ? -kStep : kStep;
    std::vector<Vec2> points{pose.truckAxle};
    float sinceDrawn = 0;
    for (float travelled = 0; travelled < metres; travelled += kStep) {
        Advance(g, pose, steer, ds);
        sinceDrawn += kStep;
        if (sinceDrawn >= spacing) points.push_back(pose.truckAxle), sinceDrawn = 0;
    }
    return points;
}

std::optional<float> JackknifeAngle(const RigGeometry& g, float maxSteer) {
    const float need = std::tan(std::fabs(maxSteer) * g.steerShare);
    // What holding the rig at phi asks of the steering, rising from 0 to its peak.
    auto ask = [&](float phi) {
        return g.wheelbase * std::sin(phi) / (g.trailerBase + g.hitchOffset * std::cos(phi));
    };
    float lo = 0, hi = 0;
    // Scans for the first crossing before bisecting, because ask falls again after its peak and
    // bisecting the whole range could miss it. With the default geometry and 35 degrees of lock,
    // need is about 0.67 and the crossing lies near 48 degrees.
    for (float phi = 0.01f; phi < kPi * 0.75f; phi += 0.01f) {
        if (ask(phi) >= need) {
            hi = phi;
            break;
        }
        lo = phi;
    }
    // The steering outdoes the peak. The default geometry peaks near 0.86, while a 45 degree lock
    // gives about 0.95.
    if (hi == 0) return std::nullopt;
    for (int i = 0; i < 30; ++i) {
        const float mid = 0.5f * (lo + hi);
        (ask(mid) >= need ? hi : lo) = mid;
    }
    return 0.5f * (lo + hi);
}

// HitchAngleRate set to zero and solved for the steering. Dividing by steerShare undoes the factor
// the other functions apply, so the result is a real wheel angle.
float HoldingSteer(const RigGeometry& g, float phi) {
    return std::atan(g.wheelbase * std::sin(phi) / (g.trailerBase + g.hitchOffset * std::cos(phi))) /
           g.steerShare;
}

}  // namespace hg
