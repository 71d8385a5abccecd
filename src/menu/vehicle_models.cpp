#include "menu/vehicle_models.h"

#include "platform/scene/visual.h"

namespace hg::menu {

namespace {

constexpr Color kChassis{0.14f, 0.14f, 0.15f, 1};
constexpr Color kTyre{0.10f, 0.10f, 0.10f, 1};
constexpr Color kChrome{0.78f, 0.78f, 0.80f, 1};
constexpr Color kGlass{0.12f, 0.18f, 0.26f, 1};
constexpr Vec3 kWheelSize{0.45f, 1.1f, 1.1f};

void Part(Engine& engine, GameObject& model, const char* name, Visual::Shape shape, Vec3 size, Vec3 at,
          Color color) {
    GameObject& part = engine.CreateObject(name, &model);
    part.transform().SetLocalPosition(at);
    part.AddComponent<Visual>(shape, size, color);
}

// A pair of wheels on one axle, `z` along the vehicle.
void Axle(Engine& engine, GameObject& model, float halfTrack, float z) {
    for (float side : {-1.0f, 1.0f})
        Part(engine, model, "Wheel", Visual::Shape::Wheel, kWheelSize, {side * halfTrack, 0.55f, z}, kTyre);
}

Color Darker(Color c) {
    return {c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, c.a};
}

}  // namespace

GameObject& BuildTruckModel(Engine& engine, std::string name, GameObject& parent, const TruckSpec& truck) {
    GameObject& model = engine.CreateObject(std::move(name), &parent);
    Part(engine, model, "Chassis", Visual::Shape::Box, {2.0f, 0.35f, 6.5f}, {0, 0.85f, -0.4f}, kChassis);
    Part(engine, model, "Cab", Visual::Shape::Box, {2.4f, 2.3f, 2.0f}, {0, 2.05f, 1.9f}, truck.color);
    Part(engine, model, "Roof", Visual::Shape::Box, {2.3f, 0.6f, 1.4f}, {0, 3.5f, 1.6f}, Darker(truck.color));
    Part(engine, model, "Windshield", Visual::Shape::Box, {2.1f, 0.8f, 0.06f}, {0, 2.55f, 2.92f}, kGlass);
    Part(engine, model, "Bumper", Visual::Shape::Box, {2.5f, 0.35f, 0.25f}, {0, 0.8f, 2.95f}, kChrome);
    Part(engine, model, "FifthWheel", Visual::Shape::Box, {1.2f, 0.15f, 1.2f}, {0, 1.1f, -2.2f}, kChassis);
    Part(engine, model, "Exhaust", Visual::Shape::Cylinder, {0.18f, 2.0f, 0.18f}, {1.1f, 3.0f, 0.8f},
         kChrome);
    Axle(engine, model, 1.05f, 2.0f);
    Axle(engine, model, 1.05f, -1.6f);
    Axle(engine, model, 1.05f, -2.8f);
    return model;
}

GameObject& BuildTrailerModel(Engine& engine, std::string name, GameObject& parent,
                              const TrailerSpec& trailer) {
    GameObject& model = engine.CreateObject(std::move(name), &parent);
    const float half = trailer.length * 0.5f;
    Part(engine, model, "Deck", Visual::Shape::Box, {2.5f, 0.3f, trailer.length}, {0, 1.35f, 0}, kChassis);
    Part(engine, model, "Cargo", Visual::Shape::Box, {2.3f, 1.6f, trailer.length * 0.7f}, {0, 2.3f, -0.2f},
         trailer.color);
    for (float side : {-0.9f, 0.9f})
        Part(engine, model, "Leg", Visual::Shape::Box, {0.2f, 1.0f, 0.2f}, {side, 0.7f, half - 1.5f},
             kChrome);
    Axle(engine, model, 1.1f, -half + 1.0f);
    Axle(engine, model, 1.1f, -half + 2.2f);
    return model;
}

}  // namespace hg::menu
