/*
 * Builds a small plate with a body, four tyres and a caption, then keeps it in step with the
 * player's vehicle. BuildWheelIndicator creates the pieces and hands the two front tyres and the
 * caption to a WheelIndicator on the plate. Its LateUpdate reads one steering angle and uses it
 * for both the tyres and the words, so picture and caption agree.
 */
#include "level/wheel_indicator.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/ui.h"

namespace hg {

namespace {

// The plate and body are see-through enough that they take no taps (only the small tyres do).
constexpr Color kPlate{0.08f, 0.10f, 0.15f, 0.3f};
constexpr Color kBody{0.75f, 0.77f, 0.82f, 0.34f};
constexpr Color kTyre{0.95f, 0.6f, 0.12f, 0.95f};
constexpr float kStraightBelowDegrees = 1.0f;

GameObject& Piece(Engine& engine, const char* name, GameObject& parent, Vec2 at, Vec2 size, Color color) {
    GameObject& o = engine.CreateObject(name, &parent);
    o.transform().SetLocalPosition({at.x, at.y, 0});
    o.AddComponent<RectBox>(size, color);
    return o;
}

}  // namespace

std::string WheelAngleWords(float degrees) {
    // The finite test is needed because NaN fails every comparison and would slip past the
    // threshold into lround. An angle of 0.9 reads STRAIGHT, while -12.5 rounds away from zero to
    // "LEFT 13".
    if (!std::isfinite(degrees) || std::fabs(degrees) < kStraightBelowDegrees) return "STRAIGHT";
    return std::string(degrees > 0 ? "RIGHT " : "LEFT ") + std::to_string(std::lround(std::fabs(degrees)));
}

void WheelIndicator::LateUpdate() {
    const VehicleController* truck = ActivePlayerVehicle();
    // With no active vehicle the angle is 0, which straightens the tyres and the caption.
    const float degrees = truck ? truck->steeringDegrees() : 0.0f;
    // Seen from above with the truck pointing up the screen, a right turn tips the wheels clockwise.
    const Quat turn = Quat::Euler(0, 0, -degrees);
    for (const ObjRef& wheel : {LeftWheel, RightWheel})
        if (GameObject* w = wheel.get()) w->transform().SetLocalRotation(turn);
    if (Text* words = Angle.get()) words->text = WheelAngleWords(degrees);
}

GameObject& BuildWheelIndicator(Engine& engine, GameObject& panel, Vec2 at) {
    GameObject& plate = Piece(engine, "WheelIndicator", panel, at, {150, 120}, kPlate);
    Piece(engine, "Body", plate, {0, 12}, {30, 70}, kBody);
    // The rear tyres are not kept in the indicator, so they never turn.
    for (float side : {-25.0f, 25.0f}) Piece(engine, "RearWheel", plate, {side, -12}, {11, 22}, kTyre);
    WheelIndicator& indicator = plate.AddComponent<WheelIndicator>();
    indicator.LeftWheel = Piece(engine, "FrontWheelLeft", plate, {-25, 34}, {11, 22}, kTyre);
    indicator.RightWheel = Piece(engine, "FrontWheelRight", plate, {25, 34}, {11, 22}, kTyre);
    GameObject& words = engine.CreateObject("WheelAngle", &plate);
    words.transform().SetLocalPosition({0, -44, 0});
    Text& text = words.AddComponent<Text>("STRAIGHT");
    text.fontSize = 20;
    indicator.Angle = text;
    return plate;
}

}  // namespace hg
