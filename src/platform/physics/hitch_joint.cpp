// Hitching: the attach points, the "AttachTrailer" request and the joint between truck and trailer.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/physics_world_impl.h"

namespace hg {

namespace {

// The fifth wheel lets the trailer swing well round, nod over crests and lean a little.
constexpr float kHitchYaw = 100.0f * kDegToRad;
constexpr float kHitchPitch = 30.0f * kDegToRad;
constexpr float kHitchRoll = 12.0f * kDegToRad;
// A hitch made with the points apart draws them together over this long (seconds).
constexpr float kPullInTime = 0.6f;

// Bodies still waiting to be made are processed first, so a trailer created this frame is found
// too. Null when the object has no body or its rig is not a trailer's.
VehicleRig* TrailerRigOf(PhysicsWorld::Impl& impl, GameObject& trailer) {
    impl.ProcessPending();
    BodyRec* body = impl.BodyOf(trailer);
    return body && body->rig && body->rig->trailer ? body->rig.get() : nullptr;
}

}  // namespace

// Searches depth first, the object itself before its children. A child with its own Rigidbody is
// skipped with everything below it, so the point found belongs to this body and not to another one
// parented under it.
TrailerAttachPoint* FindAttachPoint(GameObject& object) {
    if (auto* p = object.GetComponent<TrailerAttachPoint>()) return p;
    for (GameObject* child : object.children()) {
        if (child->destroyed() || child->GetComponent<Rigidbody>()) continue;
        if (TrailerAttachPoint* p = FindAttachPoint(*child)) return p;
    }
    return nullptr;
}

// Where an attach point is: the middle of its volume.
btVector3 AttachWorld(const TrailerAttachPoint& point) {
    const GameObject& o = point.gameObject();
    if (auto* box = o.GetComponent<BoxCollider>()) return ToBt(o.transform().TransformPoint(box->center));
    return ToBt(o.transform().position());
}

// Joins the trailer to the truck at their attach points. Asking again for the same pair returns
// true and leaves the joint alone; a hitch to another truck is released first, and stays released
// if a later check fails.
bool PhysicsWorld::Impl::Hitch(BodyRec& trailer, BodyRec& truck) {
    VehicleRig* rig = trailer.rig.get();
    if (!rig || !rig->trailer || !truck.rig || !truck.rig->truck || &trailer == &truck) return false;
    if (rig->hitch && rig->tractorBody == &truck) return true;
    if (rig->hitch) Unhitch(*rig);
    // Bodies made this frame join the world now, so the hitch can be made at once.
    for (BodyRec* b : {&trailer, &truck})
        if (!b->inWorld && b->object->activeInHierarchy()) SyncBody(*b);
    // A body whose object is inactive was not synced above, and a joint needs both bodies in the
    // world.
    if (!trailer.inWorld || !truck.inWorld) return false;
    TrailerAttachPoint* fifthWheel = FindAttachPoint(*truck.object);
    TrailerAttachPoint* kingpin = FindAttachPoint(*trailer.object);
    if (!fifthWheel || !kingpin) return false;
    btVector3 at = AttachWorld(*fifthWheel);
    btVector3 pin = AttachWorld(*kingpin);
    float gap = static_cast<float>((at - pin).length());
    if (gap > TrailerController::kMaxHitchGap) {
        Debug::LogError("AttachTrailer: the attach points of \"" + truck.object->name() + "\" and \"" +
                        trailer.object->name() + "\" are " +
                        std::to_string(static_cast<int>(std::lround(gap))) + " m apart; not hitched");
        return false;
    }
    const btTransform& truckPose = truck.body->getWorldTransform();
    const btTransform& trailerPose = trailer.body->getWorldTransform();
    // Joint frames are relative to each body, so the world point is brought into the truck's
    // space.
    btTransform frameA(btQuaternion::getIdentity(), truckPose.inverse() * at);
    // Both ends of the pull are in the trailer's space. Starting at the truck's point as the
    // trailer sees it, the joint is satisfied at once and nothing jerks. A gap under 0.01 counts
    // as closed and starts at the kingpin itself.
    rig->pullFrom = trailerPose.inverse() * at;
    rig->pullTo = trailerPose.inverse() * pin;
    rig->pull = gap < 0.01f ? 1.0f : 0.0f;
    btTransform frameB(btQuaternion::getIdentity(), rig->pull >= 1 ? rig->pullTo : rig->pullFrom);
    // In the YXZ order X is the middle angle, which can only span 90 degrees each way. Pitch at 30
    // fits there; yaw at 100 would not.
    auto joint =
        std::make_unique<btGeneric6DofSpring2Constraint>(*truck.body, *trailer.body, frameA, frameB, RO_YXZ);
    // Equal lower and upper limits lock all three directions, leaving only rotation free.
    joint->setLinearLowerLimit(btVector3(0, 0, 0));
    joint->setLinearUpperLimit(btVector3(0, 0, 0));
    joint->setAngularLowerLimit(btVector3(-kHitchPitch, -kHitchYaw, -kHitchRoll));
    joint->setAngularUpperLimit(btVector3(kHitchPitch, kHitchYaw, kHitchRoll));
    // True turns off collisions between the two joined bodies. The world keeps only a raw pointer;
    // the rig owns the joint.
    world->addConstraint(joint.get(), true);
    rig->hitch = std::move(joint);
    rig->tractorBody = &truck;
    // These four links are set together, and Unhitch clears the same four.
    rig->raycaster->partner = truck.body.get();
    truck.rig->raycaster->partner = trailer.body.get();
    rig->trailer->SetTractor(truck.rig->truck);
    truck.rig->truck->SetTrailer(rig->trailer);
    return true;
}

void PhysicsWorld::Impl::Unhitch(VehicleRig& rig) {
    if (!rig.hitch) return;
    // Must come before the reset, or the world would hold a pointer to a deleted joint.
    world->removeConstraint(rig.hitch.get());
    rig.hitch.reset();
    rig.raycaster->partner = nullptr;
    if (rig.tractorBody && rig.tractorBody->rig) {
        rig.tractorBody->rig->raycaster->partner = nullptr;
        if (rig.tractorBody->rig->truck) rig.tractorBody->rig->truck->SetTrailer(nullptr);
    }
    rig.tractorBody = nullptr;
    if (rig.trailer) {
        rig.trailer->SetTractor(nullptr);
        // The kingpin's volume is switched off by the hitch; a free trailer can be hitched again.
        if (TrailerAttachPoint* kingpin = FindAttachPoint(*rig.body->object))
            if (auto* box = kingpin->gameObject().GetComponent<BoxCollider>()) box->SetEnabled(true);
    }
}

// Slides the trailer's end of the joint from pullFrom to pullTo, which draws the trailer in. Does
// nothing once pull has reached 1.
void PhysicsWorld::Impl::UpdateHitchPull(VehicleRig& rig, float dt) {
    if (rig.pull >= 1 || !rig.hitch) return;
    rig.pull = std::min(1.0f, rig.pull + dt / kPullInTime);
    // Eases in and out: after 0.15 s pull is 0.25 and t about 0.16; at half time both are 0.5.
    float t = rig.pull * rig.pull * (3 - 2 * rig.pull);
    btTransform frameB(btQuaternion::getIdentity(), rig.pullFrom.lerp(rig.pullTo, t));
    rig.hitch->setFrames(rig.hitch->getFrameOffsetA(), frameB);
}

// Releases the body whether it is the truck or the trailer, so no hitch still points to it.
void PhysicsWorld::Impl::DropHitchesTo(BodyRec& body) {
    for (VehicleRig* rig : rigs)
        if (rig->hitch && (rig->tractorBody == &body || rig->body == &body)) Unhitch(*rig);
}

// --- the trailer's side

bool TrailerController::OnRequest(std::string_view request, GameObject* argument) {
    // True means the request was recognised, not that a hitch was made: a missing truck or a
    // failed Attach still returns true.
    if (request != "AttachTrailer") return false;
    VehicleController* truck = argument ? argument->GetComponentInParent<VehicleController>() : nullptr;
    if (truck) Attach(*truck);
    return true;
}

bool TrailerController::Attach(VehicleController& truck) {
    PhysicsWorld* world = PhysicsWorld::Of(gameObject().engine());
    if (!world) return false;
    PhysicsWorld::Impl& impl = world->impl();
    impl.ProcessPending();
    BodyRec* mine = impl.BodyOf(gameObject());
    BodyRec* theirs = impl.BodyOf(truck.gameObject());
    if (!mine || !theirs || !impl.Hitch(*mine, *theirs)) return false;
    // The legs are hidden only once the hitch has succeeded.
    if (GameObject* drawnLegs = legStand.get()) drawnLegs->SetActive(false);
    return true;
}

// Harmless on a free trailer, since Unhitch returns at once without a joint.
void TrailerController::Detach() {
    PhysicsWorld* world = PhysicsWorld::Of(gameObject().engine());
    if (!world) return;
    if (VehicleRig* rig = TrailerRigOf(world->impl(), gameObject())) world->impl().Unhitch(*rig);
}

// --- attach points

void TrailerAttachPoint::OnTriggerEnter(Collider& other) {
    // A callback replaces the default hitching, so it decides whether HitchWith runs.
    if (onAttachPointEntered)
        onAttachPointEntered(*this, other);
    else
        HitchWith(other);
}

void TrailerAttachPoint::HitchWith(Collider& entering) {
    GameObject& other = entering.gameObject();
    // The kingpin fires once; its volume is switched back on when the trailer is let go.
    if (other.name() == "Trailer Attach Point")
        if (auto* box = other.GetComponent<BoxCollider>()) box->SetEnabled(false);
    // Other colliders that enter the volume are ignored.
    if (!other.GetComponent<TrailerAttachPoint>()) return;
    VehicleController* vehicle = VehicleOf(other);
    // The request goes to this point's own root with the entering vehicle as argument. An entering
    // point with no vehicle above it sends nothing.
    if (vehicle) gameObject().root().SendRequest("AttachTrailer", &vehicle->gameObject());
}

VehicleController* TrailerAttachPoint::VehicleOf(const GameObject& object) {
    return object.GetComponentInParent<VehicleController>();
}

}  // namespace hg
