// Putting bodies somewhere else at once, at rest: the `teleport` command, start markers.
#include <algorithm>

#include "platform/physics_world_impl.h"

namespace hg {

namespace {

// Searches depth first, the object itself before its children, and returns the first attach point
// found or null. A child with its own Rigidbody is skipped with everything below it, as it belongs
// to another body. The object passed in is not put to that test, so a body's own object can be
// searched.
TrailerAttachPoint* AttachPointUnder(GameObject& object) {
    if (auto* p = object.GetComponent<TrailerAttachPoint>()) return p;
    for (GameObject* child : object.children()) {
        if (child->destroyed() || child->GetComponent<Rigidbody>()) continue;
        if (TrailerAttachPoint* p = AttachPointUnder(*child)) return p;
    }
    return nullptr;
}

// The world point of an attach point: the centre of its box collider if it has one, else the
// object's position.
btVector3 PointOf(const TrailerAttachPoint& point) {
    const GameObject& o = point.gameObject();
    if (auto* box = o.GetComponent<BoxCollider>()) return ToBt(o.transform().TransformPoint(box->center));
    return ToBt(o.transform().position());
}

// While the body is in the world the physics transform decides, converted from the body's frame to
// the object's; otherwise the pose comes from the object's transform.
btTransform CurrentObjectPose(const BodyRec& body) {
    if (body.inWorld && body.body) return body.ObjectFromBody(body.body->getWorldTransform());
    return WorldPose(*body.object);
}

void PlaceObject(GameObject& object, const btTransform& pose) {
    object.transform().SetPosition(ToVec3(pose.getOrigin()));
    object.transform().SetRotation(ToQuat(pose.getRotation()));
}

}  // namespace

std::vector<BodyRec*> PhysicsWorld::Impl::RidersOn(const BodyRec& body) const {
    // Moving bodies touching this one from above (cargo on a trailer bed) at the last step.
    std::vector<BodyRec*> riders;
    // Needs a non-null `body.body`; TeleportBody calls this only for a body in the world.
    btScalar height = body.body->getCenterOfMassPosition().y();
    for (const PairEntry& e : previous) {
        if (e.trigger || (e.a != &body && e.b != &body)) continue;
        PhysObject* other = e.a == &body ? e.b : e.a;
        if (other->kind != PhysKind::Body) continue;
        auto* rider = static_cast<BodyRec*>(other);
        if (!rider->dynamic() || rider->rig || !rider->inWorld) continue;
        if (rider->body->getCenterOfMassPosition().y() <= height) continue;
        // The same two bodies can turn up in several pairs; a rider listed twice would be moved
        // twice.
        if (std::find(riders.begin(), riders.end(), rider) == riders.end()) riders.push_back(rider);
    }
    return riders;
}

// The old pose and the riders are read before anything is placed, since both depend on where the
// body still is. The stamp is taken after the object has been placed, so that it matches the new
// pose.
void PhysicsWorld::Impl::TeleportBody(BodyRec& body, const btTransform& objectPose) {
    btTransform before = CurrentObjectPose(body);
    std::vector<BodyRec*> riders = body.inWorld ? RidersOn(body) : std::vector<BodyRec*>{};
    PlaceObject(*body.object, objectPose);
    body.rb->teleportPending = false;
    SetBodyPose(body, objectPose, true);
    body.stamp = PoseStamp(*body.object);
    // The world-space step from the old pose to the new one; applied to a rider it keeps the
    // rider's place relative to the body. Without rotation, a body going from (0,0,0) to (10,0,0)
    // takes a rider at (1,1,0) to (11,1,0).
    btTransform moved = objectPose * before.inverse();
    for (BodyRec* rider : riders) {
        btTransform pose = moved * CurrentObjectPose(*rider);
        PlaceObject(*rider->object, pose);
        rider->rb->teleportPending = false;
        SetBodyPose(*rider, pose, true);
        rider->stamp = PoseStamp(*rider->object);
    }
}

void PhysicsWorld::Impl::Teleport(GameObject& object, Vec3 position, Quat rotation) {
    if (!IsFinite(position) || !IsFinite(rotation)) return;
    ProcessPending();
    btTransform target = ToBt(position, rotation);
    BodyRec* body = BodyOf(object);
    // With no physics body to move, the object is placed directly and its Rigidbody, if there is
    // one, gets the same request.
    if (!body || !body->body) {
        PlaceObject(object, target);
        if (auto* rb = object.GetComponent<Rigidbody>()) rb->Teleport(position, rotation);
        return;
    }
    // A hitched trailer moved on its own lets go of its truck.
    if (body->rig && body->rig->trailer && body->rig->hitch) Unhitch(*body->rig);
    TeleportBody(*body, target);
    if (!body->rig || !body->rig->truck) return;
    // The truck's trailer comes along, straight behind it with the kingpin on the fifth wheel.
    for (VehicleRig* rig : rigs) {
        if (!rig->hitch || rig->tractorBody != body) continue;
        TrailerAttachPoint* fifthWheel = AttachPointUnder(*body->object);
        TrailerAttachPoint* kingpin = AttachPointUnder(*rig->body->object);
        btTransform trailerPose(target.getRotation(), target.getOrigin());
        if (fifthWheel && kingpin) {
            // The kingpin in the trailer's own frame, measured before the trailer moves. The fifth
            // wheel is read after the truck was placed, so it is already at its new spot. With no
            // rotation, a fifth wheel at (0,1,0) and a local pin at (0,1,4) put the trailer's
            // origin at (0,0,-4). If either point is missing, the trailer gets the truck's own
            // pose.
            btVector3 pinLocal = CurrentObjectPose(*rig->body).inverse() * PointOf(*kingpin);
            trailerPose.setOrigin(PointOf(*fifthWheel) - trailerPose.getBasis() * pinLocal);
        }
        TeleportBody(*rig->body, trailerPose);
        rig->pull = 1;
        rig->hitch->setFrames(rig->hitch->getFrameOffsetA(), btTransform(btQuaternion::getIdentity(), rig->pullTo));
    }
}

// Only the yaw is kept, so the object ends upright. The physics world does the move if the engine
// has one; failing that the Rigidbody takes the request, and a plain object has its transform set.
void TeleportObject(GameObject& object, Vec3 position, float yawDegrees) {
    if (!std::isfinite(yawDegrees)) yawDegrees = 0;
    Quat rotation = Quat::Euler(0, yawDegrees, 0);
    if (PhysicsWorld* world = PhysicsWorld::Of(object.engine())) {
        world->Teleport(object, position, rotation);
        return;
    }
    if (auto* rb = object.GetComponent<Rigidbody>()) {
        rb->Teleport(position, rotation);
        return;
    }
    object.transform().SetPosition(position);
    object.transform().SetRotation(rotation);
}

}  // namespace hg
