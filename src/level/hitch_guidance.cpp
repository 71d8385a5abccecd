/*
 * Places the guide's points, shows a timed notice and chooses between two arrows from the truck's
 * hitch state and the positions of a few scene objects. Whether the truck is hitched is read from
 * its controller's trailer, and a missing truck or controller counts as not hitched. The
 * behaviours share no state and don't call one another, so their update order isn't relied on
 * here, and references that don't resolve are skipped.
 */
#include "level/hitch_guidance.h"

#include <algorithm>

#include "level/chase_camera.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/vehicle.h"

namespace hg {

namespace {

constexpr float kShakeSeconds = 0.6f;
constexpr float kLeastAhead = 3.0f;

bool Hitched(const ObjRef& truck) {
    const GameObject* t = truck.get();
    const VehicleController* v = t ? t->GetComponent<VehicleController>() : nullptr;
    return v && v->trailer();
}

void Show(const ObjRef& o, bool on) {
    if (GameObject* g = o.get())
        if (g->activeSelf() != on) g->SetActive(on);
}

}  // namespace

// Takes half the distance from kingpin to fifth wheel measured along the axis, held between 3 m
// and `maxAhead`. With the default of 14, a truck 20 m ahead puts the bend at 10 m, one 40 m ahead
// at 14 m, and one level with the nose or behind it at 3 m. A `maxAhead` below 3 also lowers the
// floor, because std::clamp needs its bounds in order.
Vec3 HitchGuideBend::BendFor(Vec3 fifthWheel, Vec3 kingpin, Vec3 along, float maxAhead) {
    // Flattened before it is normalized, so a trailer standing on a slope doesn't shorten the
    // distance or lift the bend off the kingpin's height.
    along.y = 0;
    along = Vec3::Normalize(along);
    // A bend half-way between the two ends along the trailer's axis keeps the curve from doubling
    // back; a truck beside or behind the nose gets a short hook that still arrives from ahead.
    const float ahead =
        std::clamp(Vec3::Dot(fifthWheel - kingpin, along) * 0.5f, std::min(kLeastAhead, maxAhead), maxAhead);
    return kingpin + along * ahead;
}

void HitchGuideBend::Update() {
    const GameObject *trailer = Trailer.get(), *kingpin = Kingpin.get(), *fifth = FifthWheel.get();
    if (!trailer || !kingpin || !fifth) return;
    transform().SetPosition(BendFor(fifth->transform().position(), kingpin->transform().position(),
                                    trailer->transform().forward(), MaxAhead));
}

void GroundUnder::Update() {
    const GameObject* above = Above.get();
    if (!above) return;
    // The chosen level's tiles, once its set-up has switched it on.
    if (grounds_.empty())
        for (Terrain* t : Engine::Current().FindObjectsOfType<Terrain>())
            if (t->gameObject().activeInHierarchy()) grounds_.push_back(*t);
    const Vec3 p = above->transform().position();
    for (const Ref<Terrain>& ground : grounds_) {
        const Terrain* t = ground.get();
        if (!t) continue;
        const Vec3 corner = t->transform().position();
        // A tile's position is its lowest x and z corner. The edges count as inside, so a point on
        // a shared border takes the first tile in the list.
        if (p.x < corner.x || p.z < corner.z || p.x > corner.x + t->size.x || p.z > corner.z + t->size.z)
            continue;
        transform().SetPosition({p.x, corner.y + t->SampleHeight(p.x, p.z) + Lift, p.z});
        return;
    }
    // Off every tile: straight under, where a ground would be.
    transform().SetPosition(p);
}

void HitchCue::Update() {
    const double now = Time::realtimeSinceStartup();
    // Checked before the early return below: once `seen_` is set, that return is taken on every
    // update and the notice would never be hidden. A negative `hideAt_` means that no hiding is
    // due.
    if (hideAt_ >= 0 && now >= hideAt_) {
        Show(Notice, false);
        hideAt_ = -1;
    }
    if (seen_ || !Hitched(Truck)) return;
    seen_ = true;
    Show(Notice, true);
    hideAt_ = now + NoticeSeconds;
    if (GameObject* cam = Camera.get())
        if (ChaseCamera* chase = cam->GetComponent<ChaseCamera>()) chase->Shake(kShakeSeconds);
}

const GameObject* ParkingPointer::Zone() const {
    for (const GameObject* z : Engine::Current().FindGameObjectsWithTag("FinalStop"))
        if (z->activeInHierarchy()) return z;
    return nullptr;
}

void ParkingPointer::Update() {
    const bool hitched = Hitched(Truck);
    Show(TrailerArrowLook, !hitched);
    const GameObject* zone = hitched ? Zone() : nullptr;
    Show(Look, zone != nullptr);
    if (!zone) return;
    Vec3 to = zone->transform().position() - transform().position();
    to.y = 0;
    // The marker turns only about the vertical, and within a centimetre of the zone's centre it
    // keeps its last heading, since there is no direction left to normalize.
    if (Vec3::SqrMagnitude(to) > 1e-4f) transform().SetRotation(Quat::LookRotation(Vec3::Normalize(to)));
}

}  // namespace hg
