/*
 * Scales the hitch angle by the rig's jackknife angle and shows it on a fixed dial.
 * BuildJackknifeGauge lays out the bands, ticks, needle and reading, and gives a separate driver
 * object references to the parts it updates. At each late update the driver takes the angle from
 * the rig's pose and the limit from GaugeLimit, moves the needle, and compares the new zone with
 * the stored one to sound the warning once per entry into red.
 */
#include "level/aids/jackknife_gauge.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "level/aids/aid_context.h"
#include "platform/core/engine.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/audio.h"
#include "platform/scene/ui.h"

namespace hg {

namespace {

// Both shares are of the limit angle. They place the painted bands as well as the zone borders, so
// the needle's colour and GaugeZoneOf agree.
constexpr float kAmberShare = 0.6f;
constexpr float kRedShare = 0.9f;
// The dial spans this much more than the jackknife angle to either side.
constexpr float kDialSpan = 1.25f;
// Colours that stay apart for every common kind of colour blindness, and by brightness too.
constexpr Color kGreen{0.0f, 0.62f, 0.45f, 0.9f};
constexpr Color kAmber{0.90f, 0.62f, 0.0f, 0.9f};
constexpr Color kRed{0.80f, 0.20f, 0.05f, 0.95f};

// The limit itself falls at 1 / 1.25 = 0.8 of the half width, 120 out of 150; from 1.25 times the
// limit on, the needle rests at the end.
float NeedleX(float hitchAngle, float limit) {
    return std::clamp(hitchAngle / (limit * kDialSpan), -1.0f, 1.0f) * kGaugeHalfWidth;
}

// `from` and `to` are shares of the limit in either order, since the left side passes them
// mirrored. Red on the right, 0.9 to 1.25, runs from 108 to 150: 42 wide, centred on 129.
GameObject& Band(Engine& engine, GameObject& dial, float from, float to, Color color) {
    GameObject& o = engine.CreateObject("Band", &dial);
    const float a = std::min(from, to) / kDialSpan * kGaugeHalfWidth;
    const float b = std::max(from, to) / kDialSpan * kGaugeHalfWidth;
    o.transform().SetLocalPosition({(a + b) * 0.5f, 0, 0});
    o.AddComponent<RectBox>(Vec2{b - a, 22}, color);
    return o;
}

}  // namespace

GaugeZone GaugeZoneOf(float hitchAngle, float limit) {
    // Both sides count alike, and the floor under the limit avoids dividing by zero. A share
    // exactly on a border belongs to the higher zone.
    const float share = std::fabs(hitchAngle) / std::max(limit, 1e-3f);
    if (share >= kRedShare) return GaugeZone::Red;
    return share >= kAmberShare ? GaugeZone::Amber : GaugeZone::Green;
}

// The jackknife assist uses this limit too, so a change here also moves the point where the
// steering is held back.
float GaugeLimit(const AidContext& context) {
    const VehicleController* truck = context.truck();
    const TrailerController* trailer = context.hitchedTrailer();
    // With no hitched rig the default geometry's swing stop stands in, so callers still get an
    // angle.
    if (!truck || !trailer) return RigGeometry{}.hitchStop;
    const RigGeometry g = context.Geometry(*trailer);
    // A rig with no jackknife angle gets 0.9 of its swing stop as the limit, so its red zone
    // begins at 0.81 of the stop.
    return JackknifeAngle(g, truck->maxSteerDegrees * kDegToRad).value_or(g.hitchStop * kRedShare);
}

void JackknifeGauge::LateUpdate() {
    AidContext* context = Context.get();
    GameObject* dial = Dial.get();
    if (!context || !dial) return;
    const VehicleController* truck = context->truck();
    const TrailerController* trailer = context->hitchedTrailer();
    const bool shown = truck && trailer && context->On(Aid::JackknifeGauge);
    if (dial->activeSelf() != shown) dial->SetActive(shown);
    if (!shown) {
        // Forgetting the zone while hidden lets the warning sound again if the gauge comes back
        // already in red.
        zone_ = GaugeZone::Green;
        return;
    }
    const RigGeometry g = context->Geometry(*trailer);
    const float phi = PoseOf(g, truck->gameObject(), trailer->gameObject()).hitchAngle();
    const float limit = GaugeLimit(*context);
    if (GameObject* n = Needle.get()) n->transform().SetLocalPosition({NeedleX(phi, limit), 0, 0});
    // The needle is scaled to the limit, so the ticks stand at 120 to either side whatever the
    // rig's angle is.
    const float tick = NeedleX(limit, limit);
    if (GameObject* l = LimitLeft.get()) l->transform().SetLocalPosition({-tick, 0, 0});
    if (GameObject* r = LimitRight.get()) r->transform().SetLocalPosition({tick, 0, 0});
    // Whole degrees without a sign; the needle shows the side.
    if (Text* t = Reading.get()) t->text = "HITCH " + std::to_string(std::lround(std::fabs(phi) * kRadToDeg));
    const GaugeZone zone = GaugeZoneOf(phi, limit);
    // Only the step into red sounds, not each update spent there. The zone is stored even while
    // audio is paused, so an entry made then is not sounded later.
    if (zone == GaugeZone::Red && zone_ != GaugeZone::Red && !AudioListener::pause())
        if (AudioSource* w = Warning.get()) w->Play();
    zone_ = zone;
}

GameObject& BuildJackknifeGauge(Engine& engine, AidContext& context, GameObject& panel, Vec2 at) {
    GameObject& dial = engine.CreateObject("JackknifeGauge", &panel);
    dial.transform().SetLocalPosition({at.x, at.y, 0});
    dial.AddComponent<RectBox>(Vec2{kGaugeHalfWidth * 2 + 12, 34}, Color{0.05f, 0.07f, 0.11f, 0.55f});
    // Kept outside the dial, which this driver switches off and must be able to switch on again.
    JackknifeGauge& gauge =
        engine.CreateObject("JackknifeGaugeDriver", &context.gameObject()).AddComponent<JackknifeGauge>();
    gauge.Context = context;
    gauge.Dial = dial;
    for (float side : {-1.0f, 1.0f}) {
        Band(engine, dial, side * kRedShare, side * kDialSpan, kRed);
        Band(engine, dial, side * kAmberShare, side * kRedShare, kAmber);
    }
    // One band covers both sides of straight, 144 wide, and meets the amber bands at 72 either
    // way.
    Band(engine, dial, -kAmberShare, kAmberShare, kGreen);
    auto tick = [&](const char* name) -> GameObject& {
        GameObject& t = engine.CreateObject(name, &dial);
        t.AddComponent<RectBox>(Vec2{4, 34}, Color{0.02f, 0.02f, 0.02f, 1});
        return t;
    };
    gauge.LimitLeft = tick("JackknifeLimitLeft");
    gauge.LimitRight = tick("JackknifeLimitRight");
    GameObject& needle = engine.CreateObject("JackknifeNeedle", &dial);
    needle.AddComponent<RectBox>(Vec2{8, 44}, Color{1, 1, 1, 1});
    gauge.Needle = needle;
    GameObject& reading = engine.CreateObject("JackknifeReading", &dial);
    reading.transform().SetLocalPosition({0, 32, 0});
    Text& text = reading.AddComponent<Text>("HITCH 0");
    text.fontSize = 22;
    gauge.Reading = text;
    // The source sits on the dial, which LateUpdate has switched on before it plays the warning.
    gauge.Warning = dial.AddComponent<AudioSource>(AudioClip{"JackknifeWarning"});
    dial.SetActive(false);
    return dial;
}

}  // namespace hg
