/*
 * Rebuilds the contents of a PhysicsWorld in a plain Bullet world, so that the same scene can be
 * stepped without the engine's own work around it. The constructor copies collision objects first,
 * then the triggers carried by bodies, then vehicles and hitches, which look up their bodies among
 * the copies. After that MirrorControls brings over the wheel controls and pushes of the source,
 * and Step uses the latest ones until the next call. Collision shapes are shared with the source,
 * so they must outlive the copy.
 */
#include "support/physics_bare.h"

#include <algorithm>

#include "platform/physics/physics_world_impl.h"

namespace hg {

// Members are destroyed in reverse order, so the joints, vehicles, raycasters and objects go
// before the world. Vehicles come after raycasters in the list because each holds a plain pointer
// to its raycaster.
struct BareBulletCopy::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btDynamicsWorld* worldPtr = &world;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> bodies;
    struct Rider {
        btCollisionObject* co;
        btRigidBody* owner;
        btTransform local;  // from the owner's centre of mass
    };
    std::vector<Rider> riders;
    std::vector<std::unique_ptr<WheelRaycaster>> raycasters;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<btVector3> pushes;

    // Everything is taken out of the world while it still exists; otherwise the world's own
    // destructor would walk over objects already freed.
    ~Impl() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& v : vehicles) world.removeAction(v.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
};

namespace {

void CopyCommon(const btCollisionObject& from, btCollisionObject& to) {
    to.setCollisionShape(const_cast<btCollisionShape*>(from.getCollisionShape()));
    to.setWorldTransform(from.getWorldTransform());
    to.setCollisionFlags(from.getCollisionFlags());
    to.setFriction(from.getFriction());
    to.setRestitution(from.getRestitution());
    // Copies never fall asleep, so a resting body still costs its full share of each step.
    to.forceActivationState(DISABLE_DEACTIVATION);
}

}  // namespace

BareBulletCopy::BareBulletCopy(PhysicsWorld& source) : impl_(std::make_unique<Impl>()) {
    PhysicsWorld::Impl& src = source.impl();
    Impl& me = *impl_;
    me.world.setGravity(src.world->getGravity());
    me.world.getSolverInfo() = src.world->getSolverInfo();
    std::vector<PhysObject*> all;
    for (auto& b : src.bodies) all.push_back(b.get());
    for (auto& s : src.scenery) all.push_back(s.get());
    for (auto& t : src.triggers) all.push_back(t.get());
    for (auto& g : src.grounds) all.push_back(g.get());
    // Merges the four lists into one id order. The bodies list keeps it, so BodyPosition(0) is the
    // in-world body with the lowest id.
    std::sort(all.begin(), all.end(), [](PhysObject* a, PhysObject* b) { return a->id < b->id; });
    std::unordered_map<const btCollisionObject*, btCollisionObject*> copyOf;
    for (PhysObject* rec : all) {
        // An object outside the world has no broadphase proxy to read the filter group and mask
        // from. It also gets no entry in copyOf, which is why the later loops repeat the inWorld
        // test.
        if (!rec->inWorld) continue;
        const btCollisionObject& from = *rec->collisionObject();
        const btBroadphaseProxy* proxy = from.getBroadphaseHandle();
        int group = proxy->m_collisionFilterGroup, mask = proxy->m_collisionFilterMask;
        if (rec->kind == PhysKind::Body) {
            const auto& rb = static_cast<const btRigidBody&>(from);
            btRigidBody::btRigidBodyConstructionInfo info(
                rb.getMass(), nullptr, const_cast<btCollisionShape*>(rb.getCollisionShape()),
                rb.getLocalInertia());
            auto body = std::make_unique<btRigidBody>(info);
            CopyCommon(rb, *body);
            body->setLinearVelocity(rb.getLinearVelocity());
            body->setAngularVelocity(rb.getAngularVelocity());
            body->setDamping(rb.getLinearDamping(), rb.getAngularDamping());
            body->setCcdMotionThreshold(rb.getCcdMotionThreshold());
            body->setCcdSweptSphereRadius(rb.getCcdSweptSphereRadius());
            me.world.addRigidBody(body.get(), group, mask);
            // Has to follow addRigidBody, which overwrites a body's gravity with that of the
            // world.
            body->setGravity(rb.getGravity());
            me.bodies.push_back(body.get());
            copyOf[&from] = body.get();
            me.objects.push_back(std::move(body));
        } else {
            auto co = std::make_unique<btCollisionObject>();
            CopyCommon(from, *co);
            me.world.addCollisionObject(co.get(), group, mask);
            copyOf[&from] = co.get();
            me.objects.push_back(std::move(co));
        }
    }
    // Triggers riding on bodies follow them and never meet them.
    for (auto& t : src.triggers) {
        if (!t->inWorld || !t->owner || !t->owner->inWorld) continue;
        auto* co = copyOf[t->co.get()];
        auto* owner = static_cast<btRigidBody*>(copyOf[t->owner->body.get()]);
        co->setIgnoreCollisionCheck(owner, true);
        // Bullet places a body by its centre of mass, so the offset is shifted from the owner's
        // origin to that point. With the centre at (0, 0.5, 0) and a trigger at (0, 2, 0), the
        // stored offset is (0, 1.5, 0).
        me.riders.push_back(
            {co, owner, btTransform(btQuaternion::getIdentity(), ToBt(-t->owner->comSeen)) * t->local});
    }
    for (VehicleRig* rig : src.rigs) {
        if (!rig->inWorld) continue;
        auto* chassis = static_cast<btRigidBody*>(copyOf[rig->body->body.get()]);
        auto raycaster = std::make_unique<WheelRaycaster>(me.worldPtr);
        raycaster->self = chassis;
        auto vehicle = std::make_unique<btRaycastVehicle>(rig->tuning, chassis, raycaster.get());
        // Right, up and forward are the x, y and z axes.
        vehicle->setCoordinateSystem(0, 1, 2);
        for (int i = 0; i < rig->vehicle->getNumWheels(); ++i) {
            const btWheelInfo& w = rig->vehicle->getWheelInfo(i);
            btWheelInfo& mine = vehicle->addWheel(w.m_chassisConnectionPointCS, w.m_wheelDirectionCS,
                                                  w.m_wheelAxleCS, w.m_suspensionRestLength1,
                                                  w.m_wheelsRadius, rig->tuning, w.m_bIsFrontWheel);
            // Replaces what addWheel derived from the tuning with the source wheel's own settings
            // and running state, such as its rotation and suspension length.
            mine = w;
        }
        me.world.addAction(vehicle.get());
        if (rig->hitch && rig->tractorBody) {
            auto* truck = static_cast<btRigidBody*>(copyOf[rig->tractorBody->body.get()]);
            raycaster->partner = truck;
            btGeneric6DofSpring2Constraint& h = *rig->hitch;
            // The truck is body A and the trailer body B; the last loop of the constructor relies
            // on this to find the trailer from the truck.
            auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(
                *truck, *chassis, h.getFrameOffsetA(), h.getFrameOffsetB(), h.getRotationOrder());
            btVector3 lo, hi;
            h.getLinearLowerLimit(lo);
            h.getLinearUpperLimit(hi);
            joint->setLinearLowerLimit(lo);
            joint->setLinearUpperLimit(hi);
            h.getAngularLowerLimit(lo);
            h.getAngularUpperLimit(hi);
            joint->setAngularLowerLimit(lo);
            joint->setAngularUpperLimit(hi);
            // The flag turns off collisions between the two linked bodies.
            me.world.addConstraint(joint.get(), true);
            me.joints.push_back(std::move(joint));
        }
        // Pushed together with the vehicle, so one index finds both.
        me.raycasters.push_back(std::move(raycaster));
        me.vehicles.push_back(std::move(vehicle));
    }
    // The truck's wheels skip the trailer too.
    for (size_t i = 0; i < me.vehicles.size(); ++i)
        for (auto& j : me.joints)
            if (&j->getRigidBodyA() == me.vehicles[i]->getRigidBody())
                me.raycasters[i]->partner = &j->getRigidBodyB();
}

BareBulletCopy::~BareBulletCopy() = default;

// Pairs rigs with vehicles by counting the in-world rigs in the constructor's order, so the same
// rigs must still be in the world as when the copy was made.
void BareBulletCopy::MirrorControls(PhysicsWorld& world) {
    Impl& me = *impl_;
    size_t i = 0;
    me.pushes.resize(me.vehicles.size());
    for (VehicleRig* rig : world.impl().rigs) {
        if (!rig->inWorld || i >= me.vehicles.size()) continue;
        btRaycastVehicle& mine = *me.vehicles[i];
        for (int w = 0; w < rig->vehicle->getNumWheels() && w < mine.getNumWheels(); ++w) {
            const btWheelInfo& from = rig->vehicle->getWheelInfo(w);
            btWheelInfo& to = mine.getWheelInfo(w);
            to.m_engineForce = from.m_engineForce;
            to.m_brake = from.m_brake;
            to.m_steering = from.m_steering;
        }
        me.pushes[i++] = rig->pushed;
    }
}

void BareBulletCopy::Step(float dt) {
    // Bullet clears forces after a step, so the push is applied anew each time. Before the first
    // MirrorControls the list is empty and nothing is pushed.
    for (size_t i = 0; i < impl_->vehicles.size() && i < impl_->pushes.size(); ++i)
        impl_->vehicles[i]->getRigidBody()->applyCentralForce(impl_->pushes[i]);
    // Riders are placed from where their owners stood at the end of the previous step.
    for (const Impl::Rider& r : impl_->riders)
        r.co->setWorldTransform(r.owner->getWorldTransform() * r.local);
    // Zero substeps makes Bullet advance once by exactly dt, with no time carried over: 0.02 gives
    // a single 0.02 s step.
    impl_->world.stepSimulation(dt, 0, dt);
}

size_t BareBulletCopy::bodyCount() const {
    return impl_->bodies.size();
}

// Gives the centre of mass, not the object's origin, so compare it with the same point of the
// source. An index past the end gives a default Vec3.
Vec3 BareBulletCopy::BodyPosition(size_t index) const {
    return index < impl_->bodies.size() ? ToVec3(impl_->bodies[index]->getCenterOfMassPosition()) : Vec3{};
}

}  // namespace hg
