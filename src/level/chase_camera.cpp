#include "level/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "level/aids/hitch_assist.h"
#include "platform/core/engine.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/scenery.h"
#include "platform/scene/visual.h"

namespace hg {

namespace {

constexpr const char* kViewKey = "CameraView";
constexpr float kNoGround = -1e9f;
// The terrain switch measures from this far behind the eye, so no tile in the picture goes.
constexpr float kReferenceBehind = 60.0f;
// A truck further than this from where it was a frame ago was put there: the view follows at once.
constexpr float kTeleportMetres = 6.0f;
// How quickly the eye rises over a building and settles back (the share of the way a second,
// roughly), how far from it it starts to, and the most it rises before it pulls in instead.
constexpr float kRiseUp = 6.0f, kRiseDown = 1.5f;
constexpr float kEaseMargin = 2.0f;
constexpr float kHighestRise = 30.0f;

Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

SolidBox BoxOf(const BoxCollider& box) {
    const Transform& t = box.gameObject().transform();
    const Vec3 s = t.lossyScale();
    return {t.TransformPoint(box.center),
            t.rotation(),
            {std::fabs(box.size.x * s.x) * 0.5f, std::fabs(box.size.y * s.y) * 0.5f,
             std::fabs(box.size.z * s.z) * 0.5f}};
}

SolidBox BoxOf(const Visual& look) {
    const Transform& t = look.gameObject().transform();
    const Vec3 s = t.lossyScale();
    return {t.TransformPoint(look.offset), t.rotation(),
            Abs({look.size.x * s.x, look.size.y * s.y, look.size.z * s.z}) * 0.5f};
}

float Reach(const SolidBox& b) {
    return std::sqrt(b.half.x * b.half.x + b.half.y * b.half.y + b.half.z * b.half.z);
}

float TrailerLengthOf(const GameObject& trailer) {
    const BoxCollider* bed = trailer.GetComponent<BoxCollider>();
    return bed ? bed->size.z : 10.0f;
}

}  // namespace

void ChaseCamera::Start() {
    view_ = CameraViewFromIndex(Prefs::GetInt(kViewKey));
    CollectScenery();
    ShowCaption();
    if (Target) Place(Observe());
}

void ChaseCamera::LateUpdate() {
    if (!Target || !Target->activeInHierarchy()) return;
    Place(Observe());
}

void ChaseCamera::OnCameraView() {
    view_ = NextCameraView(view_);
    Prefs::SetInt(kViewKey, static_cast<int>(view_));
    ShowCaption();
}

void ChaseCamera::Shake(float seconds) {
    motion_.Shake(seconds);
}

void ChaseCamera::ShowCaption() {
    if (ViewCaption) ViewCaption->text = CameraViewCaption(view_);
}

GameObject* ChaseCamera::ActiveTrailer() const {
    for (const ObjRef& t : Trailers)
        if (t.activeInHierarchy()) return t.get();
    return nullptr;
}

RigState ChaseCamera::Observe() const {
    RigState rig;
    const Transform& truck = Target->transform();
    rig.truckPosition = truck.position();
    rig.truckRotation = truck.rotation();
    if (GameObject* trailer = ActiveTrailer()) {
        rig.hasTrailer = true;
        rig.trailerPosition = trailer->transform().position();
        rig.trailerRotation = trailer->transform().rotation();
        rig.trailerLength = TrailerLengthOf(*trailer);
        const VehicleController* v = Target->GetComponent<VehicleController>();
        rig.hitched = v && v->trailer();
    }
    if (const VehicleController* v = Target->GetComponent<VehicleController>()) rig.speedKmh = v->speedKmh();
    rig.reverseHeld = VehicleInput::Held().throttle < 0;
    return rig;
}

// Fixed scenery only: bodies move, and triggers are no walls. The dressing's pieces and a prop's looks
// (a tree's crown is wider than its trunk's collider) have no bodies but are kept out of all the same.
void ChaseCamera::CollectScenery() {
    scenery_.clear();
    ground_.clear();
    const Engine& engine = Engine::Current();
    for (BoxCollider* box : engine.FindObjectsOfType<BoxCollider>())
        if (box->gameObject().activeInHierarchy() && !box->isTrigger && !box->attachedRigidbody()) {
            scenery_.push_back(BoxOf(*box));
            CollectPropLooks(box->gameObject());
        }
    for (Scenery* s : engine.FindObjectsOfType<Scenery>())
        if (s->gameObject().activeInHierarchy())
            for (const SceneryPiece& p : s->pieces)
                scenery_.push_back({p.position, p.rotation, Abs(p.size) * 0.5f});
    for (Terrain* t : engine.FindObjectsOfType<Terrain>())
        if (t->gameObject().activeInHierarchy() && t->resolution >= 2) ground_.emplace_back(t);
}

void ChaseCamera::CollectPropLooks(const GameObject& prop) {
    for (const Visual* look : prop.GetComponents<Visual>())
        if (!look->translucent) scenery_.push_back(BoxOf(*look));
    for (const GameObject* child : prop.children())
        if (child->activeInHierarchy()) CollectPropLooks(*child);
}

std::vector<SolidBox> ChaseCamera::SceneryNear(Vec3 look, float reach) const {
    std::vector<SolidBox> near;
    for (const SolidBox& b : scenery_) {
        const float within = reach + Reach(b) + 1.0f;
        if (Vec3::SqrMagnitude(b.centre - look) <= within * within) near.push_back(b);
    }
    return near;
}

float ChaseCamera::FollowHeading(const RigState& rig, float dt) {
    const float target = FollowedHeadingDeg(rig);
    if (!heading_.started() || Vec3::Distance(rig.truckPosition, lastTruck_) > kTeleportMetres)
        heading_.Snap(target);
    lastTruck_ = rig.truckPosition;
    return heading_.Update(target, ParkingInReverse(rig) || BackingOntoTrailer(rig), dt);
}

float ChaseCamera::GroundAt(float x, float z) const {
    float best = kNoGround;
    for (const Ref<Terrain>& ref : ground_) {
        const Terrain* t = ref.get();
        if (!t) continue;
        const Vec3 o = t->gameObject().transform().position();
        if (x < o.x || z < o.z || x > o.x + t->size.x || z > o.z + t->size.z) continue;
        best = std::max(best, o.y + t->SampleHeight(x, z));
    }
    return best;
}

void ChaseCamera::Place(const RigState& rig) {
    Lens lens;
    if (const Camera* cam = gameObject().GetComponent<Camera>()) lens.fieldOfViewDeg = cam->fieldOfView;
    // Backing onto the trailer, the hitch assist raises the chase view over the kingpin.
    const CameraView view = RearViewWanted() && view_ == CameraView::Chase ? CameraView::HighChase : view_;
    const float dt = Time::unscaledDeltaTime();
    motion_.Update(WantedAim(view, rig, lens, FollowHeading(rig, dt)), view, dt);
    const CameraAim& aim = motion_.aim();
    const Vec3 shake = motion_.ShakeOffset();
    Vec3 eye = aim.Eye();
    if (view != CameraView::Cab) {
        std::vector<SolidBox> bodies{TruckBox(rig)};
        if (rig.hasTrailer) bodies.push_back(TrailerBox(rig));
        const std::vector<SolidBox> near = SceneryNear(aim.look, aim.distance * 1.5f + 5.0f);
        std::vector<SolidBox> walls;
        for (const SolidBox& b : near)
            if (HidesTheRig(b)) walls.push_back(b);
        // The eye rises over a building or a tree in its line of sight, from a little before it
        // comes into the way; where rising would take it too high it pulls in instead.
        const float wanted = RiseOver(aim.look, eye, walls, kEaseMargin);
        const float rate = wanted > rise_ ? kRiseUp : kRiseDown;
        rise_ += (wanted - rise_) * (1.0f - std::exp(-rate * dt));
        rise_ = std::max(rise_, RiseOver(aim.look, eye, walls, 0));
        eye.y += std::min(rise_, kHighestRise);
        eye = ClearEye(
            aim.look, eye, [this](float x, float z) { return GroundAt(x, z); }, walls, bodies);
        // A post or a lamp is only kept out of, never pulled in for.
        eye = StepOutOf(aim.look, eye, near);
    }
    const Vec3 dir = Vec3::Normalize(aim.look - eye);
    transform().SetPosition(eye + shake);
    if (Vec3::SqrMagnitude(dir) > 1e-8f) transform().SetRotation(Quat::LookRotation(dir, Vec3::Up()));
    PlaceTerrainReference(eye);
}

void ChaseCamera::PlaceTerrainReference(Vec3 eye) {
    GameObject* ref = TerrainReference.get();
    if (!ref) return;
    const Quat heading = Quat::Euler(0, motion_.aim().yawDeg, 0);
    ref->transform().SetPosition(eye - heading * Vec3::Forward() * kReferenceBehind);
    ref->transform().SetRotation(heading);
}

}  // namespace hg
