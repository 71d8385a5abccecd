/*
 * Moves the camera after the player's truck. Each late update turns the truck's state into a
 * RigTarget, lets RigMotion ease towards the wanted eye and look points, lifts the result above
 * the terrain and only then writes the transform. RigMotion keeps the eased state between frames
 * and knows nothing of the scene.
 */
#include "platform/desktop/render/camera_rig.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/visual.h"

namespace hg::desktop {

namespace {

constexpr float kTrailerCloseMetres = 15.0f;
constexpr float kReversingSpeed = 0.8f;  // m/s backwards
// Marks a point with no terrain under it; KeepAbove compares against half of it, so no exact float
// match is needed.
constexpr float kNoGround = -1e9f;

// Dropping the pitch keeps the camera's distance and height steady on slopes. A truck pointing
// straight up or down has no heading, so world forward stands in.
Vec3 FlatForward(Quat q) {
    Vec3 f = q * Vec3::Forward();
    f.y = 0;
    f = Vec3::Normalize(f);
    return Vec3::SqrMagnitude(f) < 1e-6f ? Vec3::Forward() : f;
}

}  // namespace

// Both views are worked out in full and mixed by blend_: at 0.25 the eye is 7.75 m behind the
// truck and 6.5 m up.
void RigMotion::Wanted(const RigTarget& t, Vec3& eye, Vec3& look) const {
    Vec3 ahead = FlatForward(t.rotation);
    Vec3 chaseEye = t.position - ahead * kChaseDistance + Vec3::Up() * kChaseHeight;
    Vec3 chaseLook = t.position + ahead * 3.0f + Vec3::Up() * 1.2f;
    // Above the cab, looking back and down at the coupling and the trailer's nose.
    Vec3 backEye = t.position + ahead * kReverseAhead + Vec3::Up() * kReverseHeight;
    Vec3 backLook = t.position - ahead * kReverseLookBack - Vec3::Up();
    eye = Vec3::Lerp(chaseEye, backEye, blend_);
    look = Vec3::Lerp(chaseLook, backLook, blend_);
}

void RigMotion::Update(const RigTarget& t, float dt) {
    // A long stall counts as a quarter second at most, and a non-finite step as none.
    dt = std::isfinite(dt) ? std::clamp(dt, 0.0f, 0.25f) : 0.0f;
    // The reversing view holds a moment after the reason ends, so it does not flicker.
    bool wantsBack = t.reversing || t.trailerClose;
    reverseHold_ = wantsBack ? 0.6f : std::max(0.0f, reverseHold_ - dt);
    float goal = wantsBack || reverseHold_ > 0 ? 1.0f : 0.0f;
    // The exponential makes the easing independent of frame rate: about 95% of the gap closes in
    // one second, however it is sliced.
    blend_ += (goal - blend_) * (1.0f - std::exp(-3.0f * dt));
    // Easing alone only approaches the goal, so the last thousandth is snapped.
    if (std::fabs(goal - blend_) < 1e-3f) blend_ = goal;
    Vec3 eye, look;
    Wanted(t, eye, look);
    // The first frame jumps into place rather than gliding in from the origin.
    if (!started_) {
        position_ = eye, lookAt_ = look, started_ = true;
        return;
    }
    // The aim catches up faster than the eye: in 0.1 s it covers about 50% of its gap against 33%.
    float follow = 1.0f - std::exp(-4.0f * dt), aim = 1.0f - std::exp(-7.0f * dt);
    position_ = Vec3::Lerp(position_, eye, follow);
    lookAt_ = Vec3::Lerp(lookAt_, look, aim);
}

// Only ever raises the eye. The lifted position is kept, so the next Update eases on from there.
void RigMotion::KeepAbove(float ground) {
    if (ground > kNoGround * 0.5f && position_.y < ground + 1.5f) position_.y = ground + 1.5f;
}

Quat RigMotion::rotation() const {
    Vec3 dir = lookAt_ - position_;
    if (Vec3::SqrMagnitude(dir) < 1e-8f) return Quat::Identity();
    return Quat::LookRotation(Vec3::Normalize(dir), Vec3::Up());
}

RigTarget CameraRig::Observe(const GameObject& truck) const {
    RigTarget t;
    t.position = truck.transform().position();
    t.rotation = truck.transform().rotation();
    if (const Rigidbody* body = truck.GetComponent<Rigidbody>()) t.velocity = body->velocity;
    Vec3 forward = truck.transform().forward();
    float along = Vec3::Dot(t.velocity, forward);
    const VehicleController* v = truck.GetComponent<VehicleController>();
    // Either rolling back faster than the threshold, or asking for reverse while nearly stopped,
    // so the view swings before the truck moves. Reverse throttle at 5 m/s forwards does not
    // count.
    t.reversing = along < -kReversingSpeed || (v && v->throttle < -0.2f && along < 0.3f);
    // Pulling away from the trailer is no hitching.
    if ((v && v->trailer()) || along > 1.0f) return t;
    // An unhitched trailer whose nose lies close behind the truck's coupling.
    Vec3 coupling = t.position - forward * 2.0f;
    for (GameObject* trailer : Engine::Current().FindGameObjectsWithTag("Trailer")) {
        if (!trailer->activeInHierarchy()) continue;
        // Without that child, the trailer's own position serves as its nose.
        GameObject* kingpin = trailer->FindChild("Trailer Attach Point");
        Vec3 nose = kingpin ? kingpin->transform().position() : trailer->transform().position();
        // The 1 m of slack still accepts a nose slightly ahead of the coupling point.
        bool behind = Vec3::Dot(nose - coupling, forward) < 1.0f;
        if (behind && Vec3::Distance(coupling, nose) < kTrailerCloseMetres) t.trailerClose = true;
    }
    return t;
}

void CameraRig::LateUpdate() {
    GameObject* truck = Engine::Current().FindWithTag("PlayerTractor");
    if (!truck || !truck->activeInHierarchy()) return;
    motion_.Update(Observe(*truck), Time::unscaledDeltaTime());
    Vec3 p = motion_.position();
    // Needs the position Update has just produced, since the ground is sampled under the camera,
    // not the truck.
    motion_.KeepAbove(GroundHeightAt(Engine::Current(), p.x, p.z));
    transform().SetPosition(motion_.position());
    transform().SetRotation(motion_.rotation());
}

float GroundHeightAt(const Engine& engine, float x, float z) {
    float best = kNoGround;
    for (Terrain* t : engine.FindObjectsOfType<Terrain>()) {
        if (!t->gameObject().activeInHierarchy() || t->resolution < 2) continue;
        Vec3 origin = t->gameObject().transform().position();
        // Tile borders are inclusive, so a point on a seam takes the higher of the two tiles.
        if (x < origin.x || z < origin.z || x > origin.x + t->size.x || z > origin.z + t->size.z) continue;
        best = std::max(best, origin.y + t->SampleHeight(x, z));
    }
    return best;
}

CameraRig* EnsureCameraRig(Engine& engine) {
    GameObject* truck = engine.FindWithTag("PlayerTractor");
    if (!truck) return nullptr;
    // Reusing an existing rig lets this be called repeatedly without stacking rigs.
    if (CameraRig* rig = engine.FindObjectOfType<CameraRig>()) return rig;
    Camera* best = nullptr;
    for (Camera* c : engine.FindObjectsOfType<Camera>())
        if (c->gameObject().activeInHierarchy() && (!best || c->priority > best->priority)) best = c;
    GameObject* host = best ? &best->gameObject() : nullptr;
    if (!host) {
        host = &engine.CreateObject("DesktopCamera");
        host->AddComponent<Camera>();
    }
    return &host->AddComponent<CameraRig>();
}

}  // namespace hg::desktop
