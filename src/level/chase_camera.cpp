#include "level/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "level/aids/hitch_assist.h"
#include "platform/core/engine.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/visual.h"

namespace hg {

namespace {

constexpr const char* kViewKey = "CameraView";
constexpr float kNoGround = -1e9f;
// The terrain switch measures from this far behind the eye, so no tile in the picture goes.
constexpr float kReferenceBehind = 60.0f;

SolidBox BoxOf(const BoxCollider& box) {
    const Transform& t = box.gameObject().transform();
    const Vec3 s = t.lossyScale();
    return {t.TransformPoint(box.center),
            t.rotation(),
            {std::fabs(box.size.x * s.x) * 0.5f, std::fabs(box.size.y * s.y) * 0.5f,
             std::fabs(box.size.z * s.z) * 0.5f}};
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
    if (ViewCaption) ViewCaption->text = std::string("VIEW: ") + CameraViewCaption(view_);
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
    return rig;
}

// Fixed scenery only: bodies move, and triggers are no walls.
void ChaseCamera::CollectScenery() {
    scenery_.clear();
    ground_.clear();
    const Engine& engine = Engine::Current();
    for (BoxCollider* box : engine.FindObjectsOfType<BoxCollider>())
        if (box->gameObject().activeInHierarchy() && !box->isTrigger && !box->attachedRigidbody())
            scenery_.push_back(BoxOf(*box));
    for (Terrain* t : engine.FindObjectsOfType<Terrain>())
        if (t->gameObject().activeInHierarchy() && t->resolution >= 2) ground_.emplace_back(t);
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
    motion_.Update(WantedAim(view, rig, lens), view, Time::unscaledDeltaTime());
    const CameraAim& aim = motion_.aim();
    const Vec3 shake = motion_.ShakeOffset();
    Vec3 eye = aim.Eye();
    if (view != CameraView::Cab) {
        std::vector<SolidBox> bodies{TruckBox(rig)};
        if (rig.hasTrailer) bodies.push_back(TrailerBox(rig));
        eye = ClearEye(
            aim.look, eye, [this](float x, float z) { return GroundAt(x, z); }, scenery_, bodies);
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
