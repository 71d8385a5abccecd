/*
 * Answers the aids' questions about the rig by looking up truck and trailer afresh on each call,
 * while the surroundings are read once and kept.
 */
#include "level/aids/aid_context.h"

#include "platform/core/engine.h"
#include "platform/physics/vehicle.h"

namespace hg {

namespace {
// Slower than this (km/h) the rig counts as standing, and the held throttle tells its way.
constexpr float kStandingKmh = 0.3f;
}  // namespace

const AidWorld& AidContext::world() {
    // Set route and roadWidth before the first call: later changes do not reach the kept world.
    if (!read_) world_ = ReadAidWorld(Engine::Current(), route, roadWidth), read_ = true;
    return world_;
}

VehicleController* AidContext::truck() const {
    return ActivePlayerVehicle();
}

TrailerController* AidContext::hitchedTrailer() const {
    const VehicleController* t = truck();
    return t ? t->trailer() : nullptr;
}

TrailerController* AidContext::waitingTrailer() const {
    // A hitched trailer rules out a waiting one, whatever the tag search would find.
    if (hitchedTrailer()) return nullptr;
    GameObject* o = Engine::Current().FindWithTag("Trailer");
    TrailerController* tc = o ? o->GetComponent<TrailerController>() : nullptr;
    return tc && !tc->hitched() ? tc : nullptr;
}

RigGeometry AidContext::Geometry(const TrailerController& trailer) const {
    const VehicleController* t = truck();
    return t ? GeometryOf(t->gameObject(), trailer.gameObject()) : RigGeometry{};
}

float AidContext::Direction() const {
    const VehicleController* t = truck();
    if (!t) return -1;
    // Motion outranks the throttle: rolling at 5 km/h with reverse held still gives 1. Within 0.3
    // km/h either way, zero throttle gives -1.
    if (t->speedKmh() > kStandingKmh) return 1;
    if (t->speedKmh() < -kStandingKmh) return -1;
    return VehicleInput::Held().throttle > 0 ? 1.0f : -1.0f;
}

AidContext* FindAidContext() {
    return Engine::Current().FindObjectOfType<AidContext>();
}

}  // namespace hg
