/*
 * Each physics step CargoWatch compares its load's motion with that of the trailer's bed and turns
 * the result into a sliding flag, a red tint and a note to AudioCues. CargoWarning polls that flag
 * each frame on the watches the engine finds, and keeps its text up for a while after the last
 * slide. The flag is the only link between the two, so the label needs no list of loads.
 */
#include "level/cargo_watch.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/audio.h"
#include "platform/scene/ui.h"
#include "platform/scene/visual.h"

namespace hg {

namespace {

constexpr Color kRed{0.9f, 0.12f, 0.1f, 1};
constexpr Color kWarning{1, 0.35f, 0.25f, 1};

Color Mix(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), a.a};
}

GameObject* Trailer() {
    return Engine::Current().FindWithTag("Trailer");
}

// The load's speed over the bed beneath it, along the bed (the trailer's frame, up left out).
float SlipSpeed(const Rigidbody& load, const Rigidbody& bed, const Transform& trailer) {
    // The bed's turning moves the point under the load at w x arm; left out, a load riding still
    // through a bend would count as slipping. At a yaw of 0.5 rad/s, 4 m from the trailer's
    // origin, that is 2 m/s, far over kSlideSpeed.
    const Vec3 arm = load.transform().position() - trailer.position();
    const Vec3 w = bed.angularVelocity;
    const Vec3 spin{w.y * arm.z - w.z * arm.y, w.z * arm.x - w.x * arm.z, w.x * arm.y - w.y * arm.x};
    Vec3 slip = trailer.rotation().Inverse() * (load.velocity - bed.velocity - spin);
    slip.y = 0;
    return Vec3::Magnitude(slip);
}

}  // namespace

void CargoWatch::Start() {
    if (Visual* v = gameObject().GetComponent<Visual>()) {
        look_ = v;
        colour_ = v->color;
    }
}

void CargoWatch::FixedUpdate() {
    GameObject* trailer = Trailer();
    const Rigidbody* load = gameObject().GetComponent<Rigidbody>();
    const Rigidbody* bed = trailer ? trailer->GetComponent<Rigidbody>() : nullptr;
    if (!load || !bed) return;
    Vec3 onBed = trailer->transform().InverseTransformPoint(transform().position());
    onBed.y = 0;
    const TrailerController* hitch = trailer->GetComponent<TrailerController>();
    const bool hitched = hitch && hitch->hitched();
    const double now = Engine::Current().gameTime();
    // Only the change to hitched starts the wait, and hitched_ begins false, so a trailer already
    // hitched at the first step waits too.
    if (hitched && !hitched_) settledAt_ = now + kHitchSettle;
    hitched_ = hitched;
    // Where it was loaded: its place on the bed at its first step, and again once a hitch's jolt
    // has settled it.
    if (now < settledAt_) {
        loaded_ = false;
        sliding_ = false;
        slipSteps_ = 0;
        return;
    }
    if (!loaded_) {
        loadedAt_ = lastOnBed_ = onBed;
        loaded_ = true;
    }
    slid_ = Vec3::Distance(onBed, loadedAt_);
    const bool slipping = SlipSpeed(*load, *bed, trailer->transform()) > kSlideSpeed;
    // Taken before lastOnBed_ moves on, so the distance covered in the slip's first step counts
    // towards kSlideMetres.
    if (slipping && slipSteps_ == 0) slipFrom_ = lastOnBed_;
    lastOnBed_ = onBed;
    slipSteps_ = slipping ? slipSteps_ + 1 : 0;
    // At a steady 0.5 m/s the 0.04 m takes 0.08 s.
    sliding_ = slipSteps_ >= kSlideSteps && Vec3::Distance(onBed, slipFrom_) >= kSlideMetres;
    if (sliding_) AudioCues::NoteCargoSliding();
    if (Visual* v = look_.get())
        v->color = Mix(colour_, kRed, sliding_ ? 1.0f : std::min(1.0f, slid_ / kRedAfter));
}

void CargoWarning::Update() {
    const double now = Engine::Current().gameTime();
    for (const CargoWatch* load : Engine::Current().FindObjectsOfType<CargoWatch>())
        if (load->sliding()) lastSlide_ = now;
    if (Text* label = gameObject().GetComponent<Text>())
        label->text = now - lastSlide_ < kShownFor ? kText : "";
}

GameObject& BuildCargoWarning(Engine& engine, GameObject& panel, Vec2 at) {
    GameObject& o = engine.CreateObject("CargoWarning", &panel);
    o.transform().SetLocalPosition({at.x, at.y, 0});
    Text& text = o.AddComponent<Text>("");
    text.fontSize = 40;
    text.color = kWarning;
    o.AddComponent<CargoWarning>();
    return o;
}

}  // namespace hg
