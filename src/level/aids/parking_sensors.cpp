#include "level/aids/parking_sensors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "level/aids/aid_context.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/audio.h"
#include "platform/scene/ui.h"

namespace hg {

namespace {

// Closer than this the tone is all but continuous.
constexpr float kTouchingMetres = 0.3f;
constexpr float kQuickestBeep = 0.1f;
constexpr float kSlowestBeep = 0.9f;
constexpr Color kUnlit{0.2f, 0.22f, 0.26f, 0.5f};
// The rings lie round the rear of a little picture of the rig, the innermost this far from it.
constexpr float kInnerRadius = 24.0f;
constexpr float kRingStep = 13.0f;
constexpr float kRingWidth = 9.0f;
// Each ring spans this many degrees either side of straight behind.
constexpr float kHalfSpanDegrees = 50.0f;
// Pieces of a ring are at most this long (reference pixels), overlapping a little.
constexpr float kPieceLength = 9.0f;
constexpr Vec2 kRigPicture{30, 44};

// The rear edge of a body: its middle on the ground plane, the way out of it and its half width,
// from its first collider (the chassis or the trailer's bed).
struct RearEdge {
    Vec2 middle, back;
    float halfWidth = 1.2f;
};

RearEdge RearOf(const GameObject& body) {
    const BoxCollider* box = body.GetComponent<BoxCollider>();
    const Vec3 size = box ? box->size : Vec3{2.4f, 1, 8};
    const Vec3 centre = box ? box->center : Vec3{};
    const Vec3 p = body.transform().TransformPoint({centre.x, centre.y, centre.z - size.z * 0.5f});
    Vec3 b = body.transform().forward() * -1.0f;
    const float len = std::hypot(b.x, b.z);
    return {{p.x, p.z}, len > 0 ? Vec2{b.x / len, b.z / len} : Vec2{0, -1}, size.x * 0.5f};
}

Color ArcColour(int ring) {
    static constexpr Color kColours[kSensorRings] = {{0.0f, 0.62f, 0.45f, 0.95f},
                                                     {0.35f, 0.75f, 0.3f, 0.95f},
                                                     {0.90f, 0.62f, 0.0f, 0.95f},
                                                     {0.9f, 0.4f, 0.0f, 0.95f},
                                                     {0.80f, 0.20f, 0.05f, 0.95f}};
    return kColours[ring];
}

// One ring round `centre`: short pieces laid edge to edge along the arc behind the rig, each
// turned along it.
GameObject& Ring(Engine& engine, GameObject& arc, int ring, Vec2 centre) {
    GameObject& o = engine.CreateObject("SensorSegment" + std::to_string(ring + 1), &arc);
    o.transform().SetLocalPosition({centre.x, centre.y, 0});
    const float radius = SensorRingRadius(ring);
    const float span = 2.0f * kHalfSpanDegrees * kDegToRad;
    const int pieces = static_cast<int>(std::ceil(radius * span / kPieceLength));
    const float share = 1.0f / static_cast<float>(pieces);
    for (int p = 0; p < pieces; ++p) {
        // From one end of the arc to the other, through straight down (behind the rig).
        const float degrees =
            -90.0f - kHalfSpanDegrees + 2.0f * kHalfSpanDegrees * (static_cast<float>(p) + 0.5f) * share;
        const float a = degrees * kDegToRad;
        GameObject& piece = engine.CreateObject("Piece", &o);
        piece.transform().SetLocalPosition({radius * std::cos(a), radius * std::sin(a), 0});
        piece.transform().SetLocalRotation(Quat::Euler(0, 0, degrees + 90.0f));
        piece.AddComponent<RectBox>(Vec2{radius * span * share + 1.5f, kRingWidth}, kUnlit);
    }
    return o;
}

}  // namespace

float BeepInterval(float metres) {
    if (!std::isfinite(metres) || metres >= kSensorRange) return 0;
    const float share = std::clamp((metres - kTouchingMetres) / (kSensorRange - kTouchingMetres), 0.0f, 1.0f);
    return kQuickestBeep + (kSlowestBeep - kQuickestBeep) * share;
}

int SensorRingsLit(float metres) {
    if (!std::isfinite(metres) || metres >= kSensorRange) return 0;
    const float near = 1.0f - std::max(0.0f, metres) / kSensorRange;
    return std::clamp(static_cast<int>(std::ceil(near * kSensorRings)), 1, kSensorRings);
}

float SensorRingRadius(int ring) {
    return kInnerRadius + kRingStep * static_cast<float>(kSensorRings - 1 - ring);
}

float ParkingSensors::RearDistance() const {
    AidContext* context = Context.get();
    VehicleController* truck = context ? context->truck() : nullptr;
    if (!truck) return 1e9f;
    const TrailerController* trailer = context->hitchedTrailer();
    const RearEdge rear = RearOf(trailer ? trailer->gameObject() : truck->gameObject());
    return context->world().NearestBehind(rear.middle, rear.back, rear.halfWidth);
}

void ParkingSensors::ShowArc(float metres) {
    GameObject* arc = Arc.get();
    if (!arc) return;
    const bool shown = metres < kSensorRange;
    if (arc->activeSelf() != shown) arc->SetActive(shown);
    if (!shown) return;
    const int lit = SensorRingsLit(metres);
    for (int i = 0; i < kSensorRings && i < static_cast<int>(Segments.size()); ++i)
        if (GameObject* ring = Segments[static_cast<size_t>(i)].get())
            for (GameObject* piece : ring->children())
                if (RectBox* box = piece->GetComponent<RectBox>())
                    box->color = i < lit ? ArcColour(i) : kUnlit;
    if (Text* t = Reading.get()) {
        char words[16];
        std::snprintf(words, sizeof words, "%.1f m", static_cast<double>(std::max(0.0f, metres)));
        t->text = words;
    }
}

void ParkingSensors::Update() {
    AidContext* context = Context.get();
    VehicleController* truck = context ? context->truck() : nullptr;
    const bool reversing = truck && (truck->speedKmh() < -0.3f || VehicleInput::Held().throttle < 0);
    const float metres = truck && reversing && context->On(Aid::ParkingSensors) ? RearDistance() : 1e9f;
    ShowArc(metres);
    const float interval = BeepInterval(metres);
    sinceBeep_ += Time::deltaTime();
    if (interval <= 0) {
        sinceBeep_ = 1e9f;
        return;
    }
    if (sinceBeep_ < interval) return;
    sinceBeep_ = 0;
    if (AudioListener::pause()) return;
    if (AudioSource* beep = Beep.get()) beep->Play();
}

GameObject& BuildParkingSensors(Engine& engine, AidContext& context, GameObject& panel, Vec2 at) {
    GameObject& arc = engine.CreateObject("SensorArc", &panel);
    arc.transform().SetLocalPosition({at.x, at.y, 0});
    ParkingSensors& sensors =
        engine.CreateObject("ParkingSensors", &context.gameObject()).AddComponent<ParkingSensors>();
    sensors.Context = context;
    sensors.Arc = arc;
    // The rig from above, its rear down; the rings round its rear, the outermost first, and the
    // reading beside it.
    const Vec2 rear{0, 40};
    GameObject& rig = engine.CreateObject("SensorRig", &arc);
    rig.transform().SetLocalPosition({rear.x, rear.y + kRigPicture.y * 0.5f, 0});
    rig.AddComponent<RectBox>(kRigPicture, Color{0.85f, 0.87f, 0.9f, 0.9f});
    for (int i = 0; i < kSensorRings; ++i) sensors.Segments.push_back(Ring(engine, arc, i, rear));
    GameObject& reading = engine.CreateObject("SensorReading", &arc);
    reading.transform().SetLocalPosition({rear.x + 100, rear.y + 14, 0});
    Text& text = reading.AddComponent<Text>("");
    text.fontSize = 22;
    sensors.Reading = text;
    sensors.Beep = sensors.gameObject().AddComponent<AudioSource>(AudioClip{"SensorBeep"});
    arc.SetActive(false);
    return arc;
}

}  // namespace hg
