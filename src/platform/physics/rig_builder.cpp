/*
 * Assembles trucks, trailers, heightfield grounds and trigger zones as scene objects with their
 * components. A vehicle table row can first be turned into a rig spec; the spawn functions then
 * create and place the root object, give it visuals, a Rigidbody and colliders, and fill its
 * controller's wheel list. That list must be complete before the first physics step, when the
 * controllers' data is read to build the body. Attach points are found again by child name when a
 * trailer is set behind a truck, so the names used for spawning and for lookup must agree.
 */
#include "platform/physics/rig_builder.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/visual.h"

namespace hg {

namespace {

constexpr float kTruckLength = 7.0f;
constexpr float kTruckWidth = 2.5f;
constexpr float kWheelRadius = 0.55f;
constexpr float kTrack = 1.05f;
// The bed is centred on the trailer's origin, so its top is half of this, 0.175, the value of
// kTrailerBedTop in the header; change the two together.
constexpr float kBedThickness = 0.35f;
constexpr float kTrailerWidth = 2.5f;
constexpr float kAttachPointSize = 1.4f;
constexpr float kDeckGrip = 1.0f;
constexpr Color kTyre{0.08f, 0.08f, 0.08f, 1};
constexpr Color kChassis{0.15f, 0.15f, 0.17f, 1};
constexpr Color kSteel{0.35f, 0.36f, 0.4f, 1};

GameObject& Child(Engine& engine, std::string name, GameObject& parent, Vec3 at) {
    GameObject& o = engine.CreateObject(std::move(name), &parent);
    o.transform().SetLocalPosition(at);
    return o;
}

WheelSpec Wheel(Engine& engine, GameObject& body, std::string name, Vec3 at, float rest, bool steers,
                bool driven) {
    WheelSpec w;
    w.position = at;
    w.radius = kWheelRadius;
    w.suspensionRest = rest;
    w.steers = steers;
    w.driven = driven;
    // The drawn wheel starts at the wheel centre, one rest length below the fixing point: a truck
    // wheel fixed at y -0.3 with rest 0.45 is drawn at -0.75.
    GameObject& drawn = Child(engine, std::move(name), body, {at.x, at.y - rest, at.z});
    drawn.AddComponent<Visual>(Visual::Shape::Wheel, Vec3{0.45f, kWheelRadius * 2, kWheelRadius * 2}, kTyre);
    w.visual = drawn;
    return w;
}

// The box is a trigger, so two attach points can overlap and report each other without pushing the
// vehicles apart.
TrailerAttachPoint& AttachPoint(Engine& engine, GameObject& body, std::string name, Vec3 at) {
    GameObject& o = Child(engine, std::move(name), body, at);
    o.AddComponent<BoxCollider>(Vec3{kAttachPointSize, kAttachPointSize, kAttachPointSize}, true);
    return o.AddComponent<TrailerAttachPoint>();
}

// Sets a world pose with yaw alone; a yaw that is NaN or infinite becomes 0, so it cannot spoil
// the rotation.
void Place(GameObject& o, Vec3 position, float yawDegrees) {
    o.transform().SetPosition(position);
    o.transform().SetRotation(Quat::Euler(0, std::isfinite(yawDegrees) ? yawDegrees : 0, 0));
}

// World position of a named attach point, taken at its box's centre. Without such a child the
// vehicle's own origin is used.
Vec3 AttachPointAt(const GameObject& vehicle, const char* name) {
    const GameObject* p = vehicle.FindChild(name);
    if (!p) return vehicle.transform().position();
    const BoxCollider* box = p->GetComponent<BoxCollider>();
    return p->transform().TransformPoint(box ? box->center : Vec3{});
}

}  // namespace

// Mass, name, tag and player control are not taken from the table row and keep the defaults of the
// spec.
TruckRigSpec TruckRigFor(const TruckSpec& truck) {
    TruckRigSpec s;
    s.torque = truck.torque;
    s.topSpeed = truck.topSpeed;
    s.color = truck.color;
    return s;
}

TrailerRigSpec TrailerRigFor(const TrailerSpec& trailer) {
    TrailerRigSpec s;
    // A zero or negative length or mass in the table keeps the spec's default, 10 m or 3200 kg.
    if (trailer.length > 0) s.length = trailer.length;
    if (trailer.mass > 0) s.mass = trailer.mass;
    s.color = trailer.color;
    return s;
}

GameObject& SpawnTruck(Engine& engine, const TruckRigSpec& spec, Vec3 position, float yawDegrees,
                       GameObject* parent) {
    GameObject& truck = engine.CreateObject(spec.name, parent);
    truck.SetTag(spec.tag);
    Place(truck, position, yawDegrees);
    truck.AddComponent<Visual>(Visual::Shape::Box, Vec3{2.3f, 0.5f, kTruckLength}, kChassis,
                               Vec3{0, -0.1f, 0});
    Child(engine, "Cab", truck, {0, 1.15f, 2.3f})
        .AddComponent<Visual>(Visual::Shape::Box, Vec3{kTruckWidth, 1.9f, 2.3f}, spec.color);
    Rigidbody& body = truck.AddComponent<Rigidbody>();
    body.mass = spec.mass > 0 ? spec.mass : 7000.0f;
    // Low and a little forward, under the engine: the truck stays on its wheels.
    body.centerOfMass = {0, -0.45f, 0.4f};
    body.angularDrag = 0.1f;
    // These two colliders repeat the sizes and offsets of the chassis and cab visuals above;
    // change both together, or the truck will collide where nothing is drawn.
    truck.AddComponent<BoxCollider>(Vec3{2.3f, 0.5f, kTruckLength}, false, Vec3{0, -0.1f, 0});
    truck.AddComponent<BoxCollider>(Vec3{kTruckWidth, 1.9f, 2.3f}, false, Vec3{0, 1.15f, 2.3f});
    VehicleController& v = truck.AddComponent<VehicleController>();
    // The base figures keep the spawned values, so the current ones can change later without
    // losing them.
    v.engineTorque = v.baseTorque = spec.torque;
    v.topSpeed = v.baseTopSpeed = spec.topSpeed;
    v.playerControlled = spec.playerControlled;
    // With the springs at rest the wheels reach 0.3 + 0.45 + 0.55 = 1.3 below the origin, which is
    // kTruckRideHeight.
    const float y = -0.3f, rest = 0.45f;
    v.wheels.push_back(Wheel(engine, truck, "Wheel FL", {-kTrack, y, 2.4f}, rest, true, false));
    v.wheels.push_back(Wheel(engine, truck, "Wheel FR", {kTrack, y, 2.4f}, rest, true, false));
    int axle = 1;
    // Two driven, non-steering axles; the counter gives the names "Wheel L1" and "Wheel R1" at z
    // -1.2, then "Wheel L2" and "Wheel R2" at -2.6.
    for (float z : {-1.2f, -2.6f}) {
        v.wheels.push_back(
            Wheel(engine, truck, "Wheel L" + std::to_string(axle), {-kTrack, y, z}, rest, false, true));
        v.wheels.push_back(
            Wheel(engine, truck, "Wheel R" + std::to_string(axle), {kTrack, y, z}, rest, false, true));
        ++axle;
    }
    Child(engine, "FifthWheel", truck, {0, 0.2f, -1.6f})
        .AddComponent<Visual>(Visual::Shape::Cylinder, Vec3{1.2f, 0.1f, 1.2f}, kSteel);
    AttachPoint(engine, truck, "Truck Attach Point", {0, 0.25f, -1.6f});
    return truck;
}

GameObject& SpawnTrailer(Engine& engine, const TrailerRigSpec& spec, Vec3 position, float yawDegrees,
                         GameObject* parent) {
    // A length that is not finite is replaced before clamping, as a NaN has no place in the range;
    // 3 becomes 5 and 30 becomes 20.
    const float length = std::isfinite(spec.length) ? std::clamp(spec.length, 5.0f, 20.0f) : 10.0f;
    GameObject& t = engine.CreateObject(spec.name, parent);
    t.SetTag(spec.tag);
    Place(t, position, yawDegrees);
    t.AddComponent<Visual>(Visual::Shape::Box, Vec3{kTrailerWidth, kBedThickness, length}, spec.color);
    Rigidbody& body = t.AddComponent<Rigidbody>();
    body.mass = spec.mass > 0 ? spec.mass : 3200.0f;
    body.centerOfMass = {0, -0.3f, 0};
    // A rough deck: a load holds on it through the braking and turns of ordinary driving.
    t.AddComponent<BoxCollider>(Vec3{kTrailerWidth, kBedThickness, length}, false).friction = kDeckGrip;
    TrailerController& tc = t.AddComponent<TrailerController>();
    // Axles are measured from the rear edge, so they stay at the back whatever the length: for 10
    // m they stand at z -3.6 and -2.3.
    const float rear = -length * 0.5f + 1.4f;
    int axle = 1;
    for (float z : {rear, rear + 1.3f}) {
        tc.wheels.push_back(
            Wheel(engine, t, "Wheel L" + std::to_string(axle), {-kTrack, -0.75f, z}, 0.5f, false, false));
        tc.wheels.push_back(
            Wheel(engine, t, "Wheel R" + std::to_string(axle), {kTrack, -0.75f, z}, 0.5f, false, false));
        ++axle;
    }
    // The legs are measured from the front edge instead, at z 2.8 for a 10 m trailer.
    const float legsZ = length * 0.5f - 2.2f;
    // Leg tops at -0.9 with a length of 0.9 put the feet at -1.8, level with the wheel bottoms
    // (0.75 + 0.5 + 0.55), so the parked trailer stands flat.
    tc.legs = {{-0.9f, -0.9f, legsZ}, {0.9f, -0.9f, legsZ}};
    tc.legLength = 0.9f;
    // The drawn legs hang under one parent, so they can be shown or hidden together. Their boxes
    // are centred 0.45 below it and span the same 0.9 as the physical legs.
    GameObject& legs = Child(engine, "LegStand", t, {0, -0.9f, legsZ});
    for (float side : {-0.9f, 0.9f})
        Child(engine, "Leg", legs, {side, -0.45f, 0})
            .AddComponent<Visual>(Visual::Shape::Box, Vec3{0.15f, 0.9f, 0.15f}, kSteel);
    tc.legStand = legs;
    AttachPoint(engine, t, "Trailer Attach Point", {0, -0.35f, length * 0.5f - 1.0f}).LegStand = legs;
    return t;
}

// Works back from where the kingpin must land to the trailer's origin. With a level truck at (0,
// 1.3, 0), yaw 0, the fifth wheel is at (0, 1.55, -1.6); a 10 m trailer has its pin at (0, -0.35,
// 4), so its origin goes to (0, 1.9, -5.6).
void PlaceTrailerBehind(GameObject& truck, GameObject& trailer) {
    Quat heading = truck.transform().rotation();
    Vec3 fifthWheel = AttachPointAt(truck, "Truck Attach Point");
    // Taken in the trailer's own frame, so the result does not depend on where the trailer stands
    // now.
    Vec3 kingpinLocal =
        trailer.transform().InverseTransformPoint(AttachPointAt(trailer, "Trailer Attach Point"));
    TeleportObject(trailer, fifthWheel - heading * kingpinLocal, heading.EulerAngles().y);
}

GameObject& CreateHeightfield(Engine& engine, std::string name, Vec3 corner, Vec3 size, int resolution,
                              std::vector<float> heights, GameObject* parent) {
    GameObject& ground = engine.CreateObject(std::move(name), parent);
    ground.SetTag("Terrain");
    ground.transform().SetPosition(corner);
    Terrain& t = ground.AddComponent<Terrain>();
    t.resolution = resolution;
    t.heights = std::move(heights);
    // The height range is raised to the tallest sample: a size.y of 5 with a sample of 8 gives 8.
    // The loop reads t.heights because the parameter has already been moved from.
    float top = 0;
    for (float h : t.heights) top = std::max(top, h);
    t.size = {size.x, std::max(size.y, top), size.z};
    return ground;
}

GameObject& CreateZone(Engine& engine, std::string name, std::string tag, Vec3 center, Vec3 size,
                       float yawDegrees, GameObject* parent) {
    GameObject& zone = engine.CreateObject(std::move(name), parent);
    zone.SetTag(std::move(tag));
    Place(zone, center, yawDegrees);
    zone.AddComponent<BoxCollider>(size, true);
    return zone;
}

}  // namespace hg
