/*
 * Assembles display models of trucks and trailers from simple coloured shapes, each a child object
 * placed in the model's own space: x across, y up from the ground at 0, z forward, with the origin
 * midway along the frame. A full model lays down the frame, has a body builder add the parts that
 * set its type apart, then adds wheels and a Turntable that spins the whole. The body builders add
 * no frame or wheels and can be called alone on another parent.
 */
#include "menu/vehicle_models.h"

#include <algorithm>

#include "platform/scene/visual.h"

namespace hg::menu {

namespace {

constexpr Color kChassis{0.14f, 0.14f, 0.15f, 1};
constexpr Color kTyre{0.10f, 0.10f, 0.10f, 1};
constexpr Color kChrome{0.78f, 0.78f, 0.80f, 1};
constexpr Color kGlass{0.12f, 0.18f, 0.26f, 1};
constexpr Color kTailLamp{0.45f, 0.05f, 0.04f, 1};
constexpr Color kBrakeLamp{1.0f, 0.08f, 0.05f, 1};
constexpr Color kReverseLamp{1.0f, 1.0f, 0.95f, 1};
constexpr Color kHeadLamp{0.95f, 0.95f, 0.85f, 1};
constexpr Color kAmber{1.0f, 0.62f, 0.10f, 1};
constexpr Color kWood{0.55f, 0.38f, 0.20f, 1};

// The rig's body: front at z = +3.5, front axle at 2.4, rear axles at -1.2 and -2.6, the fifth
// wheel at -1.6, and the frame's top at y = 1.45.
constexpr float kFront = 3.5f;
constexpr float kRear = -3.5f;
constexpr float kFrameTop = 1.45f;
// Half the distance between a truck's wheels: each wheel centre sits this far from the middle, so
// a pair is 2.1 apart.
constexpr float kTrack = 1.05f;
// Turns: a cylinder lying along the vehicle; a ramp rising towards the back.
constexpr Vec3 kLying{90, 0, 0};
constexpr Vec3 kRisingBack{0, 180, 0};

// Makes one named child of `model` with its centre at `at`. The size is measured along the part's
// own axes before the turn, so a cylinder's length is its y even when kLying lays it along z.
GameObject& Part(Engine& engine, GameObject& model, const char* name, Visual::Shape shape, Vec3 size, Vec3 at,
                 Color color, Vec3 eulerDegrees = {}) {
    GameObject& part = engine.CreateObject(name, &model);
    part.transform().SetLocalPosition(at);
    if (eulerDegrees.x != 0 || eulerDegrees.y != 0)
        part.transform().SetLocalRotation(Quat::Euler(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z));
    part.AddComponent<Visual>(shape, size, color);
    return part;
}

void Lamp(Engine& engine, GameObject& group, Vec3 size, Vec3 at, Color color) {
    Part(engine, group, "Lamp", Visual::Shape::Box, size, at, color).GetComponent<Visual>()->emissive = true;
}

Color Darker(Color c, float by = 0.75f) {
    return {c.r * by, c.g * by, c.b * by, c.a};
}

// A pair of wheels on one axle, `z` along the vehicle.
void Axle(Engine& engine, GameObject& model, float halfTrack, float z, float diameter = 1.1f) {
    // The centre height is half the diameter, so the tyre touches the ground at y = 0: 1.1 gives
    // 0.55.
    for (float side : {-1.0f, 1.0f})
        Part(engine, model, "Wheel", Visual::Shape::Wheel, {0.45f, diameter, diameter},
             {side * halfTrack, diameter * 0.5f, z}, kTyre);
}

// Both mirrors on their arms, `x` out from the centre at the cab's door pillars.
void Mirrors(Engine& engine, GameObject& body, float x, float y, float z) {
    // With `x` at half the cab's width, the 0.35 arm starts 0.055 inside the cab wall and ends
    // 0.295 outside it, where it runs into the mirror's plate.
    for (float side : {-1.0f, 1.0f}) {
        Part(engine, body, "MirrorArm", Visual::Shape::Box, {0.35f, 0.06f, 0.06f}, {side * (x + 0.12f), y, z},
             kChassis);
        Part(engine, body, "Mirror", Visual::Shape::Box, {0.08f, 0.55f, 0.25f}, {side * (x + 0.3f), y, z},
             kChrome);
    }
}

void ExhaustStacks(Engine& engine, GameObject& body, float x, float z, float top, bool pair) {
    // The pipe starts 0.3 below the frame's top. For a top of 4.2 it is 3.05 long, centred at
    // 2.675, and runs from 1.15 to 4.2.
    const float height = top - kFrameTop + 0.3f;
    // Positive x comes first, so leaving the loop early keeps the single stack on that side.
    for (float side : {1.0f, -1.0f}) {
        if (side < 0 && !pair) break;
        Part(engine, body, "Exhaust", Visual::Shape::Cylinder, {0.2f, height, 0.2f},
             {side * x, kFrameTop - 0.3f + height * 0.5f, z}, kChrome);
        Part(engine, body, "ExhaustCap", Visual::Shape::Cylinder, {0.26f, 0.08f, 0.26f},
             {side * x, top + 0.02f, z}, kChassis);
    }
}

// Tail lamps that are always there, and the brake and reversing lamps that light over them.
void RearLamps(Engine& engine, GameObject& body, float z, float y, float x) {
    for (float side : {-1.0f, 1.0f})
        Part(engine, body, "TailLamp", Visual::Shape::Box, {0.35f, 0.22f, 0.05f}, {side * x, y, z},
             kTailLamp);
    // Each kind gets its own parent object, so one SetActive call switches both of its lamps.
    GameObject& brake = engine.CreateObject("BrakeLights", &body);
    GameObject& reverse = engine.CreateObject("ReverseLights", &body);
    for (float side : {-1.0f, 1.0f}) {
        // Slightly larger than the tail lamp and 0.02 further back, so the lit brake lamp covers
        // it. The reversing lamp sits 0.35 further in, beside it.
        Lamp(engine, brake, {0.36f, 0.24f, 0.05f}, {side * x, y, z - 0.02f}, kBrakeLamp);
        Lamp(engine, reverse, {0.18f, 0.18f, 0.05f}, {side * (x - 0.35f), y, z - 0.02f}, kReverseLamp);
    }
    brake.SetActive(false);
    reverse.SetActive(false);
}

void HeadLamps(Engine& engine, GameObject& body, float z, float y, float x) {
    for (float side : {-1.0f, 1.0f})
        Part(engine, body, "HeadLamp", Visual::Shape::Box, {0.4f, 0.25f, 0.06f}, {side * x, y, z}, kHeadLamp);
}

// A cab box with its windscreen and side windows; `front` is the windscreen's z.
void Cab(Engine& engine, GameObject& body, Color paint, float width, float height, float back, float front) {
    const float depth = front - back;
    const float mid = (front + back) * 0.5f;
    Part(engine, body, "CabBody", Visual::Shape::Box, {width, height, depth},
         {0, kFrameTop + height * 0.5f, mid}, paint);
    // The glass centre is 72% up the cab and the windscreen 34% of its height, so it spans 55% to
    // 89%. It is set 0.02 ahead of the wall's face, as faces in the same plane would flicker.
    const float glassY = kFrameTop + height * 0.72f;
    Part(engine, body, "Windscreen", Visual::Shape::Box, {width - 0.3f, height * 0.34f, 0.06f},
         {0, glassY, front + 0.02f}, kGlass);
    // The window is at most 1.0 long and centred 0.6 behind the cab's front, so it ends at least
    // 0.1 short of it. A cab 2.3 deep asks for 1.035 and gets 1.0; one 1.9 deep gets 0.855.
    for (float side : {-1.0f, 1.0f})
        Part(engine, body, "SideWindow", Visual::Shape::Box,
             {0.06f, height * 0.3f, std::min(depth * 0.45f, 1.0f)},
             {side * (width * 0.5f + 0.02f), glassY, front - 0.6f}, kGlass);
}

void Grille(Engine& engine, GameObject& body, float width, float height, float bottom, float z) {
    Part(engine, body, "Grille", Visual::Shape::Box, {width, height, 0.08f}, {0, bottom + height * 0.5f, z},
         kChrome);
}

void Bumper(Engine& engine, GameObject& body, float width, float z) {
    Part(engine, body, "Bumper", Visual::Shape::Box, {width, 0.4f, 0.3f}, {0, 1.0f, z}, kChrome);
}

// Flat-fronted, the cab sits over the front axle: the everyday European tractor.
void CabOverBody(Engine& engine, GameObject& body, Color paint) {
    Cab(engine, body, paint, 2.5f, 2.3f, 1.2f, kFront);
    // The roof is at frame top + 2.3 and the fairing is 0.7 high, so a centre at + 2.65 rests it
    // on the roof. Its rear edge, 2.0 - 0.8 = 1.2, is flush with the cab's back.
    Part(engine, body, "RoofFairing", Visual::Shape::Ramp, {2.3f, 0.7f, 1.6f}, {0, kFrameTop + 2.65f, 2.0f},
         Darker(paint), kRisingBack);
    Grille(engine, body, 1.8f, 0.7f, kFrameTop + 0.1f, kFront + 0.03f);
    Bumper(engine, body, 2.5f, kFront + 0.1f);
    HeadLamps(engine, body, kFront + 0.06f, 1.65f, 0.9f);
    Mirrors(engine, body, 1.25f, 3.0f, 3.2f);
    ExhaustStacks(engine, body, 1.05f, 1.05f, 4.2f, false);
}

// A long bonnet ahead of the cab, chrome grille and a pair of tall stacks.
void LongNoseBody(Engine& engine, GameObject& body, Color paint) {
    // Hood and cab meet at this z: the hood fills 1.5 to 3.5 and the cab runs back from 1.5 to
    // -0.4.
    const float cabFront = 1.5f;
    Part(engine, body, "Hood", Visual::Shape::Box, {2.0f, 1.2f, kFront - cabFront},
         {0, kFrameTop + 0.6f, (kFront + cabFront) * 0.5f}, paint);
    Part(engine, body, "HoodSlope", Visual::Shape::Ramp, {2.0f, 0.3f, 0.8f},
         {0, kFrameTop + 1.35f, cabFront + 0.4f}, paint, kRisingBack);
    for (float side : {-1.0f, 1.0f})
        Part(engine, body, "Fender", Visual::Shape::Box, {0.5f, 0.15f, 1.5f}, {side * 1.1f, 1.25f, 2.4f},
             Darker(paint));
    Cab(engine, body, paint, 2.4f, 2.2f, -0.4f, cabFront);
    Part(engine, body, "Sleeper", Visual::Shape::Box, {2.4f, 2.6f, 0.9f}, {0, kFrameTop + 1.3f, -0.85f},
         Darker(paint, 0.85f));
    Grille(engine, body, 1.5f, 1.1f, kFrameTop + 0.05f, kFront + 0.04f);
    Bumper(engine, body, 2.5f, kFront + 0.12f);
    HeadLamps(engine, body, kFront + 0.06f, 1.9f, 0.95f);
    Mirrors(engine, body, 1.2f, 3.0f, 1.3f);
    ExhaustStacks(engine, body, 1.2f, -0.15f, 4.6f, true);
}

// A tall sleeper cab-over with a bull bar, roof lamps and fuel tanks: built for the heaviest loads.
void HeavyBody(Engine& engine, GameObject& body, Color paint) {
    Cab(engine, body, paint, 2.55f, 2.7f, 0.9f, kFront);
    Part(engine, body, "RoofPod", Visual::Shape::Box, {2.45f, 0.6f, 2.2f}, {0, kFrameTop + 3.0f, 2.0f},
         Darker(paint));
    // Grouped like the brake lamps but left active, so they glow from the start. At + 3.38 with a
    // height of 0.16 they stand on the pod, whose top is + 3.3.
    GameObject& roofLamps = engine.CreateObject("RoofLamps", &body);
    for (float x : {-0.75f, -0.25f, 0.25f, 0.75f})
        Lamp(engine, roofLamps, {0.3f, 0.16f, 0.12f}, {x, kFrameTop + 3.38f, 3.0f}, kAmber);
    Part(engine, body, "BullBar", Visual::Shape::Box, {2.6f, 0.9f, 0.12f}, {0, 1.45f, kFront + 0.3f},
         kChrome);
    Grille(engine, body, 2.0f, 0.9f, kFrameTop + 0.1f, kFront + 0.03f);
    Bumper(engine, body, 2.6f, kFront + 0.15f);
    HeadLamps(engine, body, kFront + 0.06f, 1.7f, 0.95f);
    for (float side : {-1.0f, 1.0f})
        Part(engine, body, "FuelTank", Visual::Shape::Cylinder, {0.6f, 1.2f, 0.6f},
             {side * 1.2f, 1.15f, 0.2f}, kChrome, kLying);
    Mirrors(engine, body, 1.28f, 3.2f, 3.2f);
    ExhaustStacks(engine, body, 1.25f, 0.75f, 5.0f, true);
}

// A short, low cab with a sloped nose: a light tractor for light trailers.
void CompactBody(Engine& engine, GameObject& body, Color paint) {
    // This cab stops at 3.0, and the two Nose parts fill the 0.5 up to kFront: the box covers the
    // lowest 0.4 above the frame and the ramp carries on from 0.4 to 1.2.
    Cab(engine, body, paint, 2.2f, 1.5f, 1.1f, 3.0f);
    Part(engine, body, "Nose", Visual::Shape::Ramp, {2.2f, 0.8f, 0.5f}, {0, kFrameTop + 0.8f, 3.25f}, paint,
         kRisingBack);
    Part(engine, body, "Nose", Visual::Shape::Box, {2.2f, 0.4f, 0.5f}, {0, kFrameTop + 0.2f, 3.25f}, paint);
    Part(engine, body, "RoofRack", Visual::Shape::Box, {1.9f, 0.1f, 1.4f}, {0, kFrameTop + 1.6f, 2.0f},
         kChassis);
    Bumper(engine, body, 2.3f, kFront + 0.05f);
    HeadLamps(engine, body, kFront + 0.02f, 1.7f, 0.8f);
    Mirrors(engine, body, 1.1f, 2.5f, 2.8f);
    ExhaustStacks(engine, body, 1.0f, 0.95f, 3.4f, false);
}

// The trailer's frame: its deck centre sits 1.8 above the ground, its nose at +length / 2.
constexpr float kDeckCentre = 1.8f;
// Half the deck's thickness of 0.35 added to its centre, giving 1.975. Cargo and fittings stand on
// this height, so the Deck box must keep that thickness.
constexpr float kDeckTop = kDeckCentre + 0.175f;

void TrailerRearLamps(Engine& engine, GameObject& body, float half) {
    for (float side : {-1.0f, 1.0f}) {
        Part(engine, body, "TailLamp", Visual::Shape::Box, {0.4f, 0.2f, 0.05f},
             {side * 1.0f, kDeckCentre - 0.3f, -half - 0.03f}, kTailLamp);
        Part(engine, body, "Mudflap", Visual::Shape::Box, {0.5f, 0.6f, 0.04f},
             {side * 1.05f, 0.7f, -half + 0.5f}, kChassis);
    }
    Part(engine, body, "UnderrunBar", Visual::Shape::Box, {2.3f, 0.15f, 0.15f}, {0, 0.75f, -half + 0.1f},
         kChrome);
}

}  // namespace

// The shapes repeat after four trucks: index 5 gets the same body as index 1. The cast needs the
// enum's values 0 to 3 to be the four bodies.
TruckBody TruckBodyFor(size_t garageIndex) {
    return static_cast<TruckBody>(garageIndex % 4);
}

TrailerBody TrailerBodyFor(size_t garageIndex) {
    return static_cast<TrailerBody>(garageIndex % 4);
}

// Hangs everything on a new child named Body and returns that child. A value outside the four
// cases would get rear lamps only.
GameObject& BuildTruckBody(Engine& engine, GameObject& parent, const TruckSpec& truck, TruckBody body) {
    GameObject& b = engine.CreateObject("Body", &parent);
    switch (body) {
        case TruckBody::CabOver:
            CabOverBody(engine, b, truck.color);
            break;
        case TruckBody::LongNose:
            LongNoseBody(engine, b, truck.color);
            break;
        case TruckBody::Heavy:
            HeavyBody(engine, b, truck.color);
            break;
        case TruckBody::Compact:
            CompactBody(engine, b, truck.color);
            break;
    }
    // The bodies are all made for the same frame, so the lamps go on once here, just behind its
    // end and within its height of 0.95 to 1.45.
    RearLamps(engine, b, kRear - 0.03f, 1.3f, 0.95f);
    return b;
}

GameObject& BuildTrailerDressing(Engine& engine, GameObject& parent, const TrailerSpec& trailer,
                                 TrailerBody body) {
    GameObject& b = engine.CreateObject("Body", &parent);
    // Lengths under 5 count as 5. BuildTrailerModel applies the same floor to its deck and wheels;
    // the two must agree or the fittings miss the deck's ends.
    const float half = std::max(trailer.length, 5.0f) * 0.5f;
    const Color paint = trailer.color;
    switch (body) {
        case TrailerBody::Flatbed:
            Part(engine, b, "Headboard", Visual::Shape::Box, {2.5f, 1.2f, 0.12f},
                 {0, kDeckTop + 0.6f, half - 0.1f}, paint);
            // Pairs of stakes every 1.6 from the tail, stopping short of the headboard. At half =
            // 2.5 they stand at -1.9, -0.3 and 1.3; 2.9 is past the limit of 2.0.
            for (float z = -half + 0.6f; z < half - 0.5f; z += 1.6f)
                for (float side : {-1.0f, 1.0f})
                    Part(engine, b, "Stake", Visual::Shape::Box, {0.08f, 0.5f, 0.08f},
                         {side * 1.22f, kDeckTop + 0.25f, z}, kChassis);
            break;
        case TrailerBody::BoxVan:
            Part(engine, b, "FrontWall", Visual::Shape::Box, {2.55f, 2.6f, 0.15f},
                 {0, kDeckTop + 1.3f, half - 0.08f}, paint);
            Part(engine, b, "Reefer", Visual::Shape::Box, {1.6f, 1.0f, 0.4f},
                 {0, kDeckTop + 1.8f, half + 0.2f}, kChrome);
            for (float side : {-1.0f, 1.0f})
                Part(engine, b, "SideSkirt", Visual::Shape::Box, {0.05f, 0.6f, half},
                     {side * 1.2f, kDeckCentre - 0.5f, 0}, Darker(paint));
            break;
        case TrailerBody::Tanker:
            for (float side : {-1.0f, 1.0f})
                Part(engine, b, "Walkway", Visual::Shape::Box, {0.25f, 0.06f, half * 1.6f},
                     {side * 1.1f, kDeckTop + 0.03f, 0}, kChrome);
            Part(engine, b, "Pump", Visual::Shape::Cylinder, {0.5f, 0.6f, 0.5f},
                 {1.0f, kDeckCentre - 0.55f, -0.5f}, kChrome, kLying);
            Part(engine, b, "Hose", Visual::Shape::Cylinder, {0.18f, half, 0.18f},
                 {-1.1f, kDeckCentre - 0.4f, 0}, kChassis, kLying);
            break;
        case TrailerBody::LowLoader:
            Part(engine, b, "Gooseneck", Visual::Shape::Box, {2.5f, 0.6f, 2.2f},
                 {0, kDeckTop + 0.3f, half - 1.1f}, paint);
            Part(engine, b, "Ramps", Visual::Shape::Ramp, {2.3f, 0.7f, 1.4f},
                 {0, kDeckTop + 0.35f, -half - 0.7f}, Darker(paint));
            for (float side : {-1.0f, 1.0f})
                Part(engine, b, "Outrigger", Visual::Shape::Box, {0.12f, 0.12f, half * 1.5f},
                     {side * 1.3f, kDeckCentre, -0.5f}, kAmber);
            break;
    }
    TrailerRearLamps(engine, b, half);
    return b;
}

GameObject& BuildTruckModel(Engine& engine, std::string name, GameObject& parent, const TruckSpec& truck,
                            TruckBody body) {
    GameObject& model = engine.CreateObject(std::move(name), &parent);
    // 0.5 high around 1.2 puts the top at 1.45, which is kFrameTop, and 7.0 long reaches from
    // kRear to kFront. Change them together.
    Part(engine, model, "Chassis", Visual::Shape::Box, {2.3f, 0.5f, 7.0f}, {0, 1.2f, 0}, kChassis);
    Part(engine, model, "FifthWheel", Visual::Shape::Cylinder, {1.2f, 0.1f, 1.2f}, {0, 1.5f, -1.6f}, kChrome);
    BuildTruckBody(engine, model, truck, body);
    const float big = body == TruckBody::Heavy ? 1.25f : 1.1f;
    Axle(engine, model, kTrack, 2.4f, big);
    // The compact body does with one rear axle, the one at -2.6.
    if (body != TruckBody::Compact) Axle(engine, model, kTrack, -1.2f, big);
    Axle(engine, model, kTrack, -2.6f, big);
    model.AddComponent<Turntable>();
    return model;
}

GameObject& BuildTrailerModel(Engine& engine, std::string name, GameObject& parent,
                              const TrailerSpec& trailer, TrailerBody body) {
    GameObject& model = engine.CreateObject(std::move(name), &parent);
    const float length = std::max(trailer.length, 5.0f);
    const float half = length * 0.5f;
    Part(engine, model, "Deck", Visual::Shape::Box, {2.5f, 0.35f, length}, {0, kDeckCentre, 0}, kChassis);
    BuildTrailerDressing(engine, model, trailer, body);
    switch (body) {
        case TrailerBody::Flatbed:
            // Crates are 1.8 long at steps of 2.2, which leaves gaps of 0.4. At half = 2.5 there
            // are two, at 1.3 and -0.9; -3.1 would be beyond the limit of -1.5.
            for (float z = half - 1.2f; z > -half + 1.0f; z -= 2.2f)
                Part(engine, model, "Crate", Visual::Shape::Box, {2.0f, 1.1f, 1.8f}, {0, kDeckTop + 0.55f, z},
                     kWood);
            break;
        case TrailerBody::BoxVan:
            // 0.2 shorter than the deck and moved back 0.1, so it ends level with the tail and
            // stops just behind FrontWall.
            Part(engine, model, "Cargo", Visual::Shape::Box, {2.55f, 2.6f, length - 0.2f},
                 {0, kDeckTop + 1.3f, -0.1f}, trailer.color);
            Part(engine, model, "Doors", Visual::Shape::Box, {2.3f, 2.4f, 0.05f},
                 {0, kDeckTop + 1.3f, -half - 0.02f}, Darker(trailer.color, 0.85f));
            break;
        case TrailerBody::Tanker:
            // Once laid down, the cylinder's z becomes its height: 2.3 wide, 2.0 high. Its centre
            // 1.0 above the deck rests it there.
            Part(engine, model, "Tank", Visual::Shape::Cylinder, {2.3f, length - 0.6f, 2.0f},
                 {0, kDeckTop + 1.0f, 0}, trailer.color, kLying);
            for (float z : {-half * 0.5f, 0.0f, half * 0.5f})
                Part(engine, model, "Hatch", Visual::Shape::Cylinder, {0.6f, 0.2f, 0.6f},
                     {0, kDeckTop + 2.05f, z}, kChrome);
            break;
        case TrailerBody::LowLoader:
            Part(engine, model, "Cargo", Visual::Shape::Box, {2.0f, 1.0f, 3.0f}, {0, kDeckTop + 0.5f, -1.0f},
                 kAmber);
            Part(engine, model, "Cargo", Visual::Shape::Box, {1.2f, 1.0f, 1.4f}, {0, kDeckTop + 1.5f, -1.4f},
                 kAmber);
            Part(engine, model, "Cargo", Visual::Shape::Box, {0.3f, 0.3f, 3.2f},
                 {0.5f, kDeckTop + 1.4f, 1.4f}, kChassis);
            break;
    }
    // `side` is the x position itself here, not a sign. The legs are 1.2 high around 0.6, so their
    // feet are on the ground.
    for (float side : {-0.9f, 0.9f})
        Part(engine, model, "Leg", Visual::Shape::Box, {0.18f, 1.2f, 0.18f}, {side, 0.6f, half - 2.2f},
             kChrome);
    // Axles are 1.3 apart, which leaves 0.2 between wheels of 1.1. Counting from the tail keeps
    // them at the back whatever the length.
    Axle(engine, model, 1.1f, -half + 1.4f);
    Axle(engine, model, 1.1f, -half + 2.7f);
    if (body == TrailerBody::LowLoader) Axle(engine, model, 1.1f, -half + 4.0f);
    model.AddComponent<Turntable>();
    return model;
}

void Turntable::Update() {
    yaw += degreesPerSecond * Time::deltaTime();
    // Takes off a full turn so the angle stays small and precise: 361 becomes 1. One subtraction
    // is enough while a single frame turns less than 360 degrees.
    if (yaw >= 360) yaw -= 360;
    // Replaces the whole local rotation, so a turn set on the model elsewhere does not last.
    transform().SetLocalRotation(Quat::Euler(0, yaw, 0));
}

}  // namespace hg::menu
