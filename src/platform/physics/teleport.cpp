// Putting bodies somewhere else at once, at rest: the `teleport` command, start markers.
#include <algorithm>

#include "platform/physics/physics_world_impl.h"

namespace hg {

namespace {

// Bullet's transform belongs to the body's frame, so it is converted to the object's. A body not
// yet in the world has its pose in the scene transform alone.
btTransform CurrentObjectPose(const BodyRec& body) {
    if (body.inWorld && body.body) return body.ObjectFromBody(body.body->getWorldTransform());
    return WorldPose(*body.object);
}

// Writes the scene transform only; for a simulated body the caller must also set the Bullet pose
// and renew the stamp.
void PlaceObject(GameObject& object, const btTransform& pose) {
    object.transform().SetPosition(ToVec3(pose.getOrigin()));
    object.transform().SetRotation(ToQuat(pose.getRotation()));
}

// The lowest point of a body in its object's frame: its shape, or a vehicle's wheels at rest.
btScalar LowestPoint(const BodyRec& body) {
    btScalar lowest = 0;
    if (body.shape && body.shape->getNumChildShapes() > 0) {
        btVector3 lo, hi;
        // The shape is laid out around the centre of mass; shifting it by comSeen gives bounds in
        // the object's frame.
        btTransform shapeInObject(btQuaternion::getIdentity(), ToBt(body.comSeen));
        body.shape->getAabb(shapeInObject, lo, hi);
        lowest = lo.y();
    }
    if (body.rig)
        for (int i = 0; i < body.rig->vehicle->getNumWheels(); ++i) {
            const btWheelInfo& w = body.rig->vehicle->getWheelInfo(i);
            // Wheel fixing points are also relative to the centre of mass, so comSeen.y is added
            // back. For the spawned truck: 0.15 - 0.45 - 0.45 - 0.55 = -1.3.
            btScalar bottom = w.m_chassisConnectionPointCS.y() + body.comSeen.y - w.m_suspensionRestLength1 -
                              w.m_wheelsRadius;
            lowest = std::min(lowest, bottom);
        }
    return lowest;
}

}  // namespace

// Gives the highest active terrain at x, z, edges included. When found is false the returned 0
// means nothing, so callers must check the flag.
float PhysicsWorld::Impl::GroundHeight(float x, float z, bool& found) const {
    float best = 0;
    found = false;
    for (const auto& g : grounds) {
        // Active is enough: a ground made this frame has not joined Bullet yet.
        if (!g->object->activeInHierarchy()) continue;
        const Terrain& t = *g->terrain;
        Vec3 corner = t.gameObject().transform().position();
        if (x < corner.x || z < corner.z || x > corner.x + t.size.x || z > corner.z + t.size.z) continue;
        float h = corner.y + t.SampleHeight(x, z);
        // The test of found lets the first terrain count even when its height is below the initial
        // 0.
        if (!found || h > best) best = h;
        found = true;
    }
    return best;
}

void PhysicsWorld::Impl::LiftOutOfGround(const BodyRec& body, btTransform& objectPose) const {
    // Put under a heightfield a body would fall for ever: it is lifted to stand on it instead.
    btScalar lowest = LowestPoint(body);
    btScalar lift = 0;
    // Signs pick the sides of the bounding box; the last entry is the point below the origin,
    // which catches a rise between the corners. Without a shape all five fall on that point.
    const btVector3 corners[] = {{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {0, 0, 0}};
    btVector3 lo(0, 0, 0), hi(0, 0, 0);
    if (body.shape && body.shape->getNumChildShapes() > 0)
        body.shape->getAabb(btTransform(btQuaternion::getIdentity(), ToBt(body.comSeen)), lo, hi);
    for (const btVector3& c : corners) {
        btVector3 local((c.x() < 0 ? lo.x() : (c.x() > 0 ? hi.x() : 0)), lowest,
                        (c.z() < 0 ? lo.z() : (c.z() > 0 ? hi.z() : 0)));
        btVector3 at = objectPose * local;
        bool found = false;
        float ground = GroundHeight(static_cast<float>(at.x()), static_cast<float>(at.z()), found);
        // Keeps the largest shortfall and never goes below 0, so a body above the ground is not
        // pulled down. A corner at 1.5 over ground at 2.0 asks for 0.5, and the body rises 0.52
        // with the clearance below.
        if (found) lift = std::max(lift, static_cast<btScalar>(ground) - at.y());
    }
    if (lift > 0) objectPose.getOrigin() += btVector3(0, lift + btScalar(0.02), 0);
}

std::vector<BodyRec*> PhysicsWorld::Impl::RidersOn(const BodyRec& body) const {
    // Moving bodies touching this one from above (cargo on a trailer bed) at the last step.
    std::vector<BodyRec*> riders;
    btScalar height = body.body->getCenterOfMassPosition().y();
    for (const PairEntry& e : previous) {
        if (e.trigger || (e.a != &body && e.b != &body)) continue;
        PhysObject* other = e.a == &body ? e.b : e.a;
        if (other->kind != PhysKind::Body) continue;
        auto* rider = static_cast<BodyRec*>(other);
        // Vehicles are left out: a hitched trailer is moved by Teleport itself, which lines up its
        // kingpin.
        if (!rider->dynamic() || rider->rig || !rider->inWorld) continue;
        if (rider->body->getCenterOfMassPosition().y() <= height) continue;
        // A rider can appear in more than one pair; listed twice, it would be carried twice as
        // far.
        if (std::find(riders.begin(), riders.end(), rider) == riders.end()) riders.push_back(rider);
    }
    return riders;
}

// Moves one body and what rests on it. The old pose and the riders must be read first, because
// both depend on where the body was.
void PhysicsWorld::Impl::TeleportBody(BodyRec& body, const btTransform& objectPose) {
    btTransform before = CurrentObjectPose(body);
    std::vector<BodyRec*> riders = body.inWorld ? RidersOn(body) : std::vector<BodyRec*>{};
    PlaceObject(*body.object, objectPose);
    body.rb->teleportPending = false;
    SetBodyPose(body, objectPose, true);
    // The stamp is taken from the object's transform, so it must follow PlaceObject to record the
    // new pose.
    body.stamp = PoseStamp(*body.object);
    // The rigid motion from old pose to new, applied to riders so they keep their place and turn
    // with the body. If the body goes from (0, 1, 0) to (10, 1, 0) unturned, a box at (0, 2, 1)
    // lands at (10, 2, 1).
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
    // Pending work is handled before the lookup, so that BodyOf sees its outcome.
    ProcessPending();
    btTransform target = ToBt(position, rotation);
    BodyRec* body = BodyOf(object);
    // With no Bullet body to move yet, the object is placed at once and the request is also passed
    // to its Rigidbody, if it has one.
    if (!body || !body->body) {
        PlaceObject(object, target);
        if (auto* rb = object.GetComponent<Rigidbody>()) rb->Teleport(position, rotation);
        return;
    }
    // A hitched trailer moved on its own lets go of its truck.
    if (body->rig && body->rig->trailer && body->rig->hitch) Unhitch(*body->rig);
    LiftOutOfGround(*body, target);
    TeleportBody(*body, target);
    if (!body->rig || !body->rig->truck) return;
    // The truck's trailer comes along, straight behind it with the kingpin on the fifth wheel.
    for (VehicleRig* rig : rigs) {
        if (!rig->hitch || rig->tractorBody != body) continue;
        TrailerAttachPoint* fifthWheel = FindAttachPoint(*body->object);
        TrailerAttachPoint* kingpin = FindAttachPoint(*rig->body->object);
        btTransform trailerPose(target.getRotation(), target.getOrigin());
        if (fifthWheel && kingpin) {
            // The truck has already moved and the trailer has not: the pin is measured in the
            // trailer's old pose, while the fifth wheel is read at its new place.
            btVector3 pinLocal = CurrentObjectPose(*rig->body).inverse() * AttachWorld(*kingpin);
            trailerPose.setOrigin(AttachWorld(*fifthWheel) - trailerPose.getBasis() * pinLocal);
        }
        LiftOutOfGround(*rig->body, trailerPose);
        // This carries the trailer's cargo along too, by the same rider search.
        TeleportBody(*rig->body, trailerPose);
        rig->pull = 1;
        // Frame A is kept and the other frame goes straight to pullTo, with pull at 1, since the
        // trailer has just been put in its hitched position.
        rig->hitch->setFrames(rig->hitch->getFrameOffsetA(),
                              btTransform(btQuaternion::getIdentity(), rig->pullTo));
    }
}

// Tries the physics world first, then the Rigidbody's own Teleport, and sets the transform
// directly when the object has neither.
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
