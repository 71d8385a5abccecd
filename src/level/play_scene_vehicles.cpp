#include "level/play_scene_vehicles.h"

#include <string>

#include "level/play_ui.h"
#include "level/player.h"
#include "level/trailer_hitch.h"
#include "level/trailer_position.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/vehicle.h"
#include "platform/vehicle_table.h"
#include "platform/visual.h"
#include "progress/run_state.h"

namespace hg {

namespace {

// The truck's origin is the middle of its chassis; its wheels reach 1.3 m below it at rest.
constexpr float kTruckLength = 7.0f;
constexpr float kTruckWidth = 2.5f;
constexpr float kTruckMass = 7000.0f;
constexpr float kWheelRadius = 0.55f;
// The trailer's origin is the middle of its bed, 1.8 m above the ground on its wheels and legs.
constexpr float kBedThickness = 0.35f;
constexpr float kTrailerWidth = 2.5f;
constexpr float kAttachPointSize = 1.4f;

struct Look {
    static constexpr Color kChassis{0.15f, 0.15f, 0.17f, 1};
    static constexpr Color kTyre{0.08f, 0.08f, 0.08f, 1};
    static constexpr Color kGlass{0.55f, 0.75f, 0.9f, 1};
    static constexpr Color kLamp{1, 0.95f, 0.75f, 1};
    static constexpr Color kBeam{1, 0.95f, 0.7f, 0.25f};
    static constexpr Color kSteel{0.35f, 0.36f, 0.4f, 1};
};

GameObject& Child(Engine& engine, std::string name, GameObject& parent, Vec3 at) {
    GameObject& o = engine.CreateObject(std::move(name), &parent);
    o.transform().SetLocalPosition(at);
    return o;
}

WheelSpec Wheel(Engine& engine, GameObject& body, Vec3 at, float radius, float rest, bool steers, bool driven) {
    WheelSpec w;
    w.position = at;
    w.radius = radius;
    w.suspensionRest = rest;
    w.steers = steers;
    w.driven = driven;
    GameObject& drawn = Child(engine, "Wheel", body, {at.x, at.y - rest, at.z});
    drawn.AddComponent<Visual>(Visual::Shape::Wheel, Vec3{0.45f, radius * 2, radius * 2}, Look::kTyre);
    w.visual = drawn;
    return w;
}

// A trigger on the vehicle where the trailer is hitched (the truck's fifth wheel, the trailer's
// kingpin), carrying the game's hitch-time effects.
TrailerAttachPoint& AttachPoint(Engine& engine, GameObject& body, const char* name, Vec3 at, ObjRef legStand) {
    GameObject& o = Child(engine, name, body, at);
    o.AddComponent<BoxCollider>(Vec3{kAttachPointSize, kAttachPointSize, kAttachPointSize}, true);
    TrailerAttachPoint& point = o.AddComponent<TrailerAttachPoint>();
    point.LegStand = legStand;
    ExtendAttachPoint(point);
    return point;
}

const TruckSpec& ChosenTruck() {
    const auto& trucks = Vehicles().trucks;
    static const TruckSpec kFallback{"Truck", Color{0.8f, 0.15f, 0.12f, 1}, 650, 80};
    const int i = RunState::TruckShowing;
    if (i >= 0 && static_cast<size_t>(i) < trucks.size()) return trucks[static_cast<size_t>(i)];
    Debug::LogError("TruckShowing " + std::to_string(i) + " is not a truck of the garage (0 to " +
                    std::to_string(static_cast<long long>(trucks.size()) - 1) + "); the first truck is used");
    return trucks.empty() ? kFallback : trucks.front();
}

void DressTruck(Engine& engine, GameObject& truck, Color paint) {
    truck.AddComponent<Visual>(Visual::Shape::Box, Vec3{2.3f, 0.5f, kTruckLength}, Look::kChassis, Vec3{0, -0.1f, 0});
    GameObject& cab = Child(engine, "Cab", truck, {0, 1.15f, 2.3f});
    cab.AddComponent<Visual>(Visual::Shape::Box, Vec3{kTruckWidth, 1.9f, 2.3f}, paint);
    GameObject& glass = Child(engine, "Windscreen", cab, {0, 0.35f, 1.16f});
    glass.AddComponent<Visual>(Visual::Shape::Box, Vec3{2.2f, 0.8f, 0.05f}, Look::kGlass);
    GameObject& plate = Child(engine, "FifthWheel", truck, {0, 0.2f, -1.6f});
    plate.AddComponent<Visual>(Visual::Shape::Cylinder, Vec3{1.2f, 0.1f, 1.2f}, Look::kSteel);
}

// The truck's headlight, and the beams that the headlight button switches together.
void AddLights(Engine& engine, GameObject& truck, Player& player, PlayUI& ui) {
    GameObject& head = Child(engine, "HeadLight", truck, {0, 0.4f, 3.52f});
    Light& lamp = head.AddComponent<Light>();
    lamp.kind = Light::Kind::Spot;
    lamp.intensity = 1.2f;
    lamp.range = 45;
    lamp.color = Look::kLamp;
    Visual& glow = head.AddComponent<Visual>(Visual::Shape::Box, Vec3{2.0f, 0.25f, 0.06f}, Look::kLamp);
    glow.emissive = true;
    head.SetActive(false);
    player.HeadLight = head;
    for (float side : {-0.85f, 0.85f}) {
        GameObject& beam = Child(engine, "HeadlightProj", truck, {side, 0.3f, 3.6f});
        beam.transform().SetLocalRotation(Quat::Euler(8, 0, 0));
        Light& l = beam.AddComponent<Light>();
        l.kind = Light::Kind::Spot;
        l.intensity = 2.0f;
        l.range = 60;
        Visual& cone = beam.AddComponent<Visual>(Visual::Shape::Cone, Vec3{2.5f, 9.0f, 2.5f}, Look::kBeam, Vec3{0, 0, 4.5f});
        cone.translucent = true;
        cone.emissive = true;
        beam.SetActive(false);
        ui.HeadlightProj.push_back(beam);
    }
}

// One rig entry per trailer: the truck's trim that goes with that trailer.
void AddRigList(Engine& engine, GameObject& truck, PlayUI& ui) {
    for (const TrailerSpec& t : Vehicles().trailers) {
        GameObject& rig = Child(engine, "TruckLevels", truck, {0, 0.05f, -3.0f});
        rig.AddComponent<Visual>(Visual::Shape::Box, Vec3{2.4f, 0.6f, 0.1f}, t.color);
        rig.SetActive(false);
        ui.TruckLevels.push_back(rig);
    }
}

void AddTruckPhysics(Engine& engine, GameObject& truck, const TruckSpec& spec) {
    Rigidbody& body = truck.AddComponent<Rigidbody>();
    body.mass = kTruckMass;
    body.centerOfMass = {0, -0.45f, 0.4f};
    body.angularDrag = 0.1f;
    truck.AddComponent<BoxCollider>(Vec3{2.3f, 0.5f, kTruckLength}, false, Vec3{0, -0.1f, 0});
    truck.AddComponent<BoxCollider>(Vec3{kTruckWidth, 1.9f, 2.3f}, false, Vec3{0, 1.15f, 2.3f});
    VehicleController& v = truck.AddComponent<VehicleController>();
    v.engineTorque = v.baseTorque = spec.torque;
    v.topSpeed = v.baseTopSpeed = spec.topSpeed;
    const float x = 1.05f, y = -0.3f, rest = 0.45f;
    v.wheels.push_back(Wheel(engine, truck, {-x, y, 2.4f}, kWheelRadius, rest, true, false));
    v.wheels.push_back(Wheel(engine, truck, {x, y, 2.4f}, kWheelRadius, rest, true, false));
    for (float z : {-1.2f, -2.6f}) {
        v.wheels.push_back(Wheel(engine, truck, {-x, y, z}, kWheelRadius, rest, false, true));
        v.wheels.push_back(Wheel(engine, truck, {x, y, z}, kWheelRadius, rest, false, true));
    }
    AttachPoint(engine, truck, "Truck Attach Point", {0, 0.25f, -1.6f}, ObjRef());
}

GameObject& BuildTrailer(Engine& engine, const TrailerSpec& spec, const std::vector<ObjRef>& starts) {
    const float length = spec.length > 4 ? spec.length : 8.0f;
    GameObject& t = engine.CreateObject("Trailer");
    t.SetTag("Trailer");
    t.AddComponent<Visual>(Visual::Shape::Box, Vec3{kTrailerWidth, kBedThickness, length}, spec.color);
    Rigidbody& body = t.AddComponent<Rigidbody>();
    body.mass = spec.mass > 0 ? spec.mass : 3000.0f;
    body.centerOfMass = {0, -0.3f, 0};
    t.AddComponent<BoxCollider>(Vec3{kTrailerWidth, kBedThickness, length}, false);
    TrailerController& tc = t.AddComponent<TrailerController>();
    const float rear = -length * 0.5f + 1.4f;
    for (float z : {rear, rear + 1.3f}) {
        tc.wheels.push_back(Wheel(engine, t, {-1.05f, -0.75f, z}, kWheelRadius, 0.5f, false, false));
        tc.wheels.push_back(Wheel(engine, t, {1.05f, -0.75f, z}, kWheelRadius, 0.5f, false, false));
    }
    const float legsZ = length * 0.5f - 2.2f;
    tc.legs = {{-0.9f, -0.9f, legsZ}, {0.9f, -0.9f, legsZ}};
    tc.legLength = 0.9f;
    GameObject& legs = Child(engine, "LegStand", t, {0, -0.9f, legsZ});
    for (float side : {-0.9f, 0.9f})
        Child(engine, "Leg", legs, {side, -0.45f, 0}).AddComponent<Visual>(Visual::Shape::Box, Vec3{0.15f, 0.9f, 0.15f},
                                                                            Look::kSteel);
    tc.legStand = legs;
    AttachPoint(engine, t, "Trailer Attach Point", {0, -0.35f, length * 0.5f - 1.0f}, legs);
    t.AddComponent<TrailerPosition>().TrailerStartingPos = starts;
    return t;
}

}  // namespace

float TrailerBedHeight() { return kBedThickness * 0.5f; }

void BuildTrailers(Engine& engine, PlayUI& ui, const std::vector<ObjRef>& trailerStarts) {
    for (const TrailerSpec& spec : Vehicles().trailers) {
        GameObject& t = BuildTrailer(engine, spec, trailerStarts);
        t.SetActive(false);
        ui.Trailers.push_back(t);
    }
}

GameObject& BuildTruck(Engine& engine, PlayUI& ui, const std::vector<ObjRef>& playerStarts) {
    const TruckSpec& spec = ChosenTruck();
    GameObject& truck = engine.CreateObject("PlayerTractor");
    truck.SetTag("PlayerTractor");
    DressTruck(engine, truck, spec.color);
    AddTruckPhysics(engine, truck, spec);
    Player& player = truck.AddComponent<Player>();
    player.PlayerStartingPos = playerStarts;
    AddLights(engine, truck, player, ui);
    AddRigList(engine, truck, ui);
    return truck;
}

}  // namespace hg
