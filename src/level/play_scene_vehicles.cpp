/*
 * Builds the player's truck and one trailer for each entry of the vehicle table. In both cases a
 * specification becomes a physics rig, a drawn body is hung under it, and then the attach point
 * and the level's scripts are added. Objects that are switched on later are stored in PlayUI: the
 * trailers, the headlight beams and the truck's trims. Trailers and TruckLevels are both filled in
 * table order, so the same index means the same trailer in each list. BuildTruck should run before
 * the canvas is built, as the lights caption there takes the headlight from the Player.
 */
#include "level/play_scene_vehicles.h"

#include <string>

#include "level/ground_watch.h"
#include "level/play_ui.h"
#include "level/player.h"
#include "level/trailer_hitch.h"
#include "level/trailer_position.h"
#include "level/vehicle_lamps.h"
#include "menu/vehicle_models.h"
#include "platform/core/engine.h"
#include "platform/data/vehicle_table.h"
#include "platform/physics/physics.h"
#include "platform/physics/rig_builder.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/render.h"
#include "platform/scene/visual.h"
#include "progress/run_state.h"

namespace hg {

namespace {

struct Look {
    static constexpr Color kLamp{1, 0.95f, 0.75f, 1};
    static constexpr Color kBeam{1, 0.95f, 0.7f, 0.25f};
};

GameObject& Child(Engine& engine, std::string name, GameObject& parent, Vec3 at) {
    GameObject& o = engine.CreateObject(std::move(name), &parent);
    o.transform().SetLocalPosition(at);
    return o;
}

// The game's hitch-time effects go on the rig's attach point.
void ExtendAttachPointOf(GameObject& vehicle, const char* pointName) {
    // The point or its component may be absent. The error is logged and the vehicle is still
    // built, without the extra effects.
    GameObject* point = vehicle.FindChild(pointName);
    TrailerAttachPoint* ap = point ? point->GetComponent<TrailerAttachPoint>() : nullptr;
    if (ap)
        ExtendAttachPoint(*ap);
    else
        Debug::LogError(vehicle.name() + " has no attach point \"" + pointName + "\"");
}

// The rigs' origins sit this far above the ground under their wheels.
constexpr float kTruckOriginHeight = 1.3f;
constexpr float kTrailerOriginHeight = 1.8f;

// The negative test comes before the cast, since -1 as a size_t would be a huge number. The result
// is 0 even for an empty table, so use it through TruckAt, not directly on the list.
size_t ChosenTruckIndex() {
    const auto& trucks = Vehicles().trucks;
    const int i = RunState::TruckShowing;
    if (i >= 0 && static_cast<size_t>(i) < trucks.size()) return static_cast<size_t>(i);
    Debug::LogError("TruckShowing " + std::to_string(i) + " is not a truck of the garage (0 to " +
                    std::to_string(static_cast<long long>(trucks.size()) - 1) + "); the first truck is used");
    return 0;
}

// The fallback covers an empty table, where even index 0 is out of range. It is static because the
// function returns a reference.
const TruckSpec& TruckAt(size_t index) {
    static const TruckSpec kFallback{"Truck", Color{0.8f, 0.15f, 0.12f, 1}, 650, 80};
    const auto& trucks = Vehicles().trucks;
    return index < trucks.size() ? trucks[index] : kFallback;
}

// The rig's plain boxes give way to the garage's body: the physics shapes stay as they are.
void HideVisual(GameObject* o) {
    // A size of zero makes the box invisible but keeps its component. A null object, or one
    // without a Visual, is left alone.
    if (Visual* v = o ? o->GetComponent<Visual>() : nullptr) v->size = {0, 0, 0};
}

void DressTruck(Engine& engine, GameObject& truck, size_t index) {
    HideVisual(truck.FindChild("Cab"));
    // Moved down by the origin's height, so the body's zero level is the ground under the wheels.
    // The trailers do the same with 1.8.
    GameObject& holder = Child(engine, "Dressing", truck, {0, -kTruckOriginHeight, 0});
    GameObject& body = menu::BuildTruckBody(engine, holder, TruckAt(index), menu::TruckBodyFor(index));
    VehicleLamps& lamps = truck.AddComponent<VehicleLamps>();
    lamps.BrakeLights = body.FindChild("BrakeLights");
    lamps.ReverseLights = body.FindChild("ReverseLights");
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
    // Off at the start, like the beams below, to match the button's first caption, "LIGHTS OFF".
    head.SetActive(false);
    player.HeadLight = head;
    // One beam on each side, tilted by 8 degrees. The cone's offset of 4.5 is half its length of
    // 9.
    for (float side : {-0.85f, 0.85f}) {
        GameObject& beam = Child(engine, "HeadlightProj", truck, {side, 0.3f, 3.6f});
        beam.transform().SetLocalRotation(Quat::Euler(8, 0, 0));
        Light& l = beam.AddComponent<Light>();
        l.kind = Light::Kind::Spot;
        l.intensity = 2.0f;
        l.range = 60;
        Visual& cone = beam.AddComponent<Visual>(Visual::Shape::Cone, Vec3{2.5f, 9.0f, 2.5f}, Look::kBeam,
                                                 Vec3{0, 0, 4.5f});
        cone.translucent = true;
        cone.emissive = true;
        beam.SetActive(false);
        ui.HeadlightProj.push_back(beam);
    }
}

// One rig entry per trailer: the truck's trim that goes with that trailer.
void AddRigList(Engine& engine, GameObject& truck, PlayUI& ui) {
    // The trims all sit at the same place and start hidden, so at most one should be shown at a
    // time.
    for (const TrailerSpec& t : Vehicles().trailers) {
        GameObject& rig = Child(engine, "TruckLevels", truck, {0, 0.05f, -3.0f});
        rig.AddComponent<Visual>(Visual::Shape::Box, Vec3{2.4f, 0.6f, 0.1f}, t.color);
        rig.SetActive(false);
        ui.TruckLevels.push_back(rig);
    }
}

}  // namespace

float TrailerBedHeight() {
    return kTrailerBedTop;
}

void BuildTrailers(Engine& engine, PlayUI& ui, const std::vector<ObjRef>& trailerStarts) {
    for (size_t i = 0; i < Vehicles().trailers.size(); ++i) {
        const TrailerSpec& spec = Vehicles().trailers[i];
        GameObject& t = SpawnTrailer(engine, TrailerRigFor(spec));
        GameObject& holder = Child(engine, "Dressing", t, {0, -kTrailerOriginHeight, 0});
        menu::BuildTrailerDressing(engine, holder, spec, menu::TrailerBodyFor(i));
        ExtendAttachPointOf(t, "Trailer Attach Point");
        // Each trailer gets the whole list of starting places, not just one of its own.
        t.AddComponent<TrailerPosition>().TrailerStartingPos = trailerStarts;
        // Switched off only once the rig, its dressing and its scripts are in place.
        t.SetActive(false);
        ui.Trailers.push_back(t);
    }
}

GameObject& BuildTruck(Engine& engine, PlayUI& ui, const std::vector<ObjRef>& playerStarts) {
    const size_t index = ChosenTruckIndex();
    GameObject& truck = SpawnTruck(engine, TruckRigFor(TruckAt(index)));
    DressTruck(engine, truck, index);
    ExtendAttachPointOf(truck, "Truck Attach Point");
    // Added before AddLights, which writes the headlight into it.
    Player& player = truck.AddComponent<Player>();
    truck.AddComponent<GroundWatch>();
    player.PlayerStartingPos = playerStarts;
    AddLights(engine, truck, player, ui);
    AddRigList(engine, truck, ui);
    return truck;
}

}  // namespace hg
