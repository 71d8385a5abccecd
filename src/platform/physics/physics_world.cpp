/*
 * Mirrors the game's physics components in a Bullet world and steps it. Track queues a component,
 * ProcessPending turns the queue into records at the next step or ray cast, and Forget takes them
 * out again. A step copies the scripts' changes into Bullet, simulates, copies poses and
 * velocities back, and then collects the touching pairs and delivers the notifications. The
 * records keep stamps and copies of the fields last seen; those tell a script's change from a
 * result the step wrote itself. PhysicsWorld is a thin front, and the state lives in Impl.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world_impl.h"

namespace hg {

namespace {

template <class T>
void EraseRecord(std::vector<std::unique_ptr<T>>& list, const PhysObject* rec) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == rec; }),
               list.end());
}

}  // namespace

bool IsFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool IsFinite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Each object on the way adds its version plus one: an object at version 3 under a parent at
// version 5 gives 4 + 6 = 10, or 4 when the walk stops at the parent. A stamp has a meaning only
// when compared with an earlier one of the same walk.
uint64_t PoseStamp(const GameObject& object, const GameObject* stopAt) {
    // Versions only grow, so the sum changes whenever any transform on the way changes.
    uint64_t sum = 0;
    for (const GameObject* o = &object; o && o != stopAt; o = o->parent())
        sum += o->transform().version() + 1;
    return sum;
}

// --- PhysicsWorld: the public face

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(const Engine& engine) {
    return engine.FindSlot<PhysicsWorld>();
}

void PhysicsWorld::Step(float dt) {
    impl_->Step(dt);
}
void PhysicsWorld::Step2D() {
    impl_->Step2D();
}
void PhysicsWorld::UpdateWheelVisuals() {
    impl_->WriteWheelVisuals();
}
void PhysicsWorld::Track(Component& component) {
    impl_->Track(component);
}
void PhysicsWorld::Forget(GameObject& object) {
    impl_->Forget(object);
}
void PhysicsWorld::Teleport(GameObject& object, Vec3 position, Quat rotation) {
    impl_->Teleport(object, position, rotation);
}
Engine& PhysicsWorld::engine() const {
    return impl_->engine;
}
Vec3 PhysicsWorld::gravity() const {
    return ToVec3(impl_->gravityVec);
}

void PhysicsWorld::SetGravity(Vec3 g) {
    if (!IsFinite(g)) return;
    impl_->gravityVec = ToBt(g);
    impl_->world->setGravity(impl_->gravityVec);
    // Bullet's own setGravity passes over sleeping bodies and those not in its world, so the
    // bodies that use gravity are set one by one.
    for (auto& b : impl_->bodies)
        if (b->body && b->rb->useGravity) b->body->setGravity(impl_->gravityVec);
}

void PhysicsWorld::ResetIfEmpty() {
    if (!impl_->Empty()) return;
    impl_->DestroyBulletWorld();
    impl_->CreateBulletWorld();
}

PhysicsCounts PhysicsWorld::counts() const {
    PhysicsCounts c;
    c.bodies = impl_->bodies.size();
    c.triggers = impl_->triggers.size();
    c.scenery = impl_->scenery.size();
    c.grounds = impl_->grounds.size();
    c.vehicles = impl_->rigs.size();
    c.colliders2d = impl_->rects.size();
    return c;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) {
    impl_->ProcessPending();
    Vec3 dir = Vec3::Normalize(direction);
    // A unit vector has a squared length of 1, so less than 0.5 means the direction gave nothing
    // to normalise. The negated !(maxDistance > 0) turns away NaN along with zero and negative
    // lengths.
    if (!IsFinite(origin) || Vec3::SqrMagnitude(dir) < 0.5f || !(maxDistance > 0) ||
        !std::isfinite(maxDistance))
        return false;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    // The ray poses as a body because scenery accepts nothing but the body group; under another
    // group it would pass through. The mask leaves out zones and riders, so triggers are not hit.
    cb.m_collisionFilterGroup = kGroupBody;
    cb.m_collisionFilterMask = kGroupScenery | kGroupBody;
    impl_->world->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    auto* rec = static_cast<PhysObject*>(cb.m_collisionObject->getUserPointer());
    hit.gameObject = rec ? rec->object : nullptr;
    hit.point = ToVec3(cb.m_hitPointWorld);
    hit.normal = ToVec3(cb.m_hitNormalWorld);
    hit.distance = static_cast<float>(cb.m_closestHitFraction) * maxDistance;
    return true;
}

// --- Impl: the Bullet world

namespace {

// The usual group test, and a trigger riding on a body never meets that body.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* a =
            static_cast<PhysObject*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* b =
            static_cast<PhysObject*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (!a || !b) return true;
        auto ownerOf = [](PhysObject* r) -> PhysObject* {
            return r->kind == PhysKind::Trigger ? static_cast<TriggerRec*>(r)->owner : nullptr;
        };
        PhysObject* ownerA = ownerOf(a);
        PhysObject* ownerB = ownerOf(b);
        // For a rider on a body, this refuses that body and the other riders on it, whichever side
        // comes first. Riders of two different bodies still meet, and a zone, which has no owner,
        // is not refused here.
        return !((ownerA && (ownerA == b || ownerA == ownerB)) || (ownerB && ownerB == a));
    }
};

}  // namespace

PhysicsWorld::Impl::Impl(Engine& e) : engine(e) {
    CreateBulletWorld();
}

PhysicsWorld::Impl::~Impl() {
    // Components may already be gone (the app ends the engine first): touch only Bullet here.
    DestroyBulletWorld();
}

void PhysicsWorld::Impl::CreateBulletWorld() {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      config.get());
    // The pair cache keeps a bare pointer to the filter, so the filter must outlive the world. It
    // holds no state, so one object can serve several worlds.
    static PairFilter filter;
    world->getPairCache()->setOverlapFilterCallback(&filter);
    world->setGravity(gravityVec);
    // A stiffer hitch and steadier stacks of cargo for a few more solver rounds.
    world->getSolverInfo().m_numIterations = 12;
    // Friction along two directions that stay put between steps: a load on a braking trailer holds
    // instead of creeping along the deck.
    world->getSolverInfo().m_solverMode |=
        SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
    worldPtr = world.get();
}

void PhysicsWorld::Impl::DestroyBulletWorld() {
    // Hitches and vehicles go first because they refer to the bodies, and Bullet must drop a
    // constraint before it is freed.
    for (VehicleRig* rig : rigs) {
        if (rig->hitch) {
            world->removeConstraint(rig->hitch.get());
            rig->hitch.reset();
        }
        if (rig->inWorld) world->removeAction(rig->vehicle.get());
        rig->inWorld = false;
    }
    for (auto& b : bodies)
        if (b->inWorld) world->removeRigidBody(b->body.get());
    for (auto& s : scenery)
        if (s->inWorld) world->removeCollisionObject(s->co.get());
    for (auto& t : triggers)
        if (t->inWorld) world->removeCollisionObject(t->co.get());
    for (auto& g : grounds)
        if (g->inWorld) world->removeCollisionObject(g->co.get());
    // The rigs are bare pointers to objects that the bodies own, so this list is emptied before
    // they are freed. The queue and the 2D colliders stay.
    rigs.clear();
    bodies.clear();
    scenery.clear();
    triggers.clear();
    grounds.clear();
    byComponent.clear();
    previous.clear();
    current.clear();
    events.clear();
    // The world goes before the solver, broadphase, dispatcher and configuration: its destructor
    // still uses some of them, and it owns none of them.
    world.reset();
    worldPtr = nullptr;
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
}

bool PhysicsWorld::Impl::Empty() const {
    return bodies.empty() && scenery.empty() && triggers.empty() && grounds.empty() && pending.empty();
}

// --- registration

void PhysicsWorld::Impl::Track(Component& c) {
    if (auto* rect = dynamic_cast<Collider2D*>(&c)) {
        rects.push_back({rect, next2DId++});
        return;
    }
    bool physical = dynamic_cast<Rigidbody*>(&c) || dynamic_cast<BoxCollider*>(&c) ||
                    dynamic_cast<Terrain*>(&c) || dynamic_cast<VehicleController*>(&c) ||
                    dynamic_cast<TrailerController*>(&c);
    // Built at the next step, once the scripts have filled in the component's fields.
    if (physical) pending.push_back(&c);
}

void PhysicsWorld::Impl::ProcessPending() {
    if (pending.empty()) return;
    // Taken out whole, so that a component tracked while the records are built lands in the next
    // batch and does not disturb these loops.
    std::vector<Component*> batch = std::exchange(pending, {});
    auto live = [](Component* c) { return !c->gameObject().destroyed(); };
    // One pass per type, in this order: a collider must find the body above it to become one of
    // its parts or riders and not fixed scenery, so the bodies come first, and the vehicles come
    // last because a rig is built on a body.
    for (Component* c : batch)
        if (auto* rb = dynamic_cast<Rigidbody*>(c); rb && live(c)) AddBody(*rb);
    for (Component* c : batch)
        if (auto* t = dynamic_cast<Terrain*>(c); t && live(c)) AddGround(*t);
    for (Component* c : batch)
        if (auto* box = dynamic_cast<BoxCollider*>(c); box && live(c)) AddCollider(*box);
    for (Component* c : batch) {
        if (!live(c) || !(dynamic_cast<VehicleController*>(c) || dynamic_cast<TrailerController*>(c)))
            continue;
        if (BodyRec* body = BodyOf(c->gameObject()); body && !body->rig) AddVehicle(*body);
    }
}

void PhysicsWorld::Impl::Forget(GameObject& object) {
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [&](Component* c) { return &c->gameObject() == &object; }),
                  pending.end());
    rects.erase(std::remove_if(rects.begin(), rects.end(),
                               [&](const Rect2DRec& r) { return &r.collider->gameObject() == &object; }),
                rects.end());
    for (auto& comp : object.components()) {
        auto it = byComponent.find(comp.get());
        if (it == byComponent.end()) continue;
        PhysObject* rec = it->second;
        byComponent.erase(it);
        // The map leads from a part to the record of its body, which may belong to a parent
        // object. In that case the body stays and loses one part; a component on the body's own
        // object goes on to the switch and takes the whole body away.
        if (rec->kind == PhysKind::Body && rec->object != &object) {
            // A part of a body on a child object: the body loses it at its next sync.
            auto* body = static_cast<BodyRec*>(rec);
            body->parts.erase(std::remove_if(body->parts.begin(), body->parts.end(),
                                             [&](const BodyPart& p) { return p.box == comp.get(); }),
                              body->parts.end());
            body->shapeDirty = true;
            // Pairs that began with this part must not outlive it.
            previous.erase(std::remove_if(previous.begin(), previous.end(),
                                          [&](const PairEntry& e) {
                                              return e.colA == comp.get() || e.colB == comp.get();
                                          }),
                           previous.end());
            continue;
        }
        DropPairsOf(rec);
        switch (rec->kind) {
            case PhysKind::Body:
                RemoveBody(*static_cast<BodyRec*>(rec));
                break;
            case PhysKind::Scenery:
                if (rec->inWorld) world->removeCollisionObject(rec->collisionObject());
                EraseRecord(scenery, rec);
                break;
            case PhysKind::Trigger: {
                auto* t = static_cast<TriggerRec*>(rec);
                if (t->inWorld) world->removeCollisionObject(t->co.get());
                // Otherwise RemoveBody would later write through the owner's stale rider pointer.
                if (t->owner) {
                    auto& r = t->owner->riders;
                    r.erase(std::remove(r.begin(), r.end(), t), r.end());
                }
                EraseRecord(triggers, rec);
                break;
            }
            case PhysKind::Ground:
                if (rec->inWorld) world->removeCollisionObject(rec->collisionObject());
                EraseRecord(grounds, rec);
                break;
        }
    }
}

// Hitches and the Bullet world let go of the body first, while the record is still whole;
// EraseRecord comes last, since it frees the body and its rig.
void PhysicsWorld::Impl::RemoveBody(BodyRec& body) {
    DropHitchesTo(body);
    ExtractBody(body);
    // Its riders lose their owner; the engine destroys their objects along with the body's.
    for (TriggerRec* t : body.riders) t->owner = nullptr;
    if (body.rig) rigs.erase(std::remove(rigs.begin(), rigs.end(), body.rig.get()), rigs.end());
    for (auto it = byComponent.begin(); it != byComponent.end();) {
        if (it->second == &body)
            it = byComponent.erase(it);
        else
            ++it;
    }
    EraseRecord(bodies, &body);
}

// --- stepping

void PhysicsWorld::Impl::Step(float dt) {
    if (!(dt > 0)) return;
    ProcessPending();
    SyncIn();
    UpdateRigs(dt);
    GuardFastBodies(dt);
    // With a substep limit of 0 Bullet makes one step of exactly dt and carries no remainder over
    // to the next call.
    world->stepSimulation(dt, 0, dt);
    SyncOut();
    CollectPairs();
    Deliver();
}

void PhysicsWorld::Impl::SyncIn() {
    for (auto& b : bodies) SyncBody(*b);
    for (auto& s : scenery) SyncScenery(*s);
    for (auto& g : grounds) SyncGround(*g);
    // Riders after their bodies, so they sit where their body is now.
    for (auto& t : triggers) SyncTrigger(*t);
}

void PhysicsWorld::Impl::SetBodyPose(BodyRec& body, const btTransform& objectPose, bool atRest) {
    // Bullet places a body by its centre of mass: an unturned object at (10, 0, 0) with its centre
    // at (0, -1, 0) gives a body at (10, -1, 0).
    btTransform pose = body.BodyFromObject(objectPose);
    btRigidBody& rb = *body.body;
    rb.setWorldTransform(pose);
    // A kinematic body in ordinary motion keeps its old interpolation pose, because Bullet works
    // out its velocity from the gap between that and the new pose. For a teleport the gap must be
    // closed, or the jump would count as a huge speed.
    if (body.dynamic() || atRest) rb.setInterpolationWorldTransform(pose);
    if (atRest) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.clearForces();
        body.velocitySeen = body.angularSeen = Vec3{};
        body.rb->velocity = body.rb->angularVelocity = Vec3{};
        if (body.rig) {
            body.rig->vehicle->resetSuspension();
            body.rig->steerAngle = 0;
            body.rig->throttlePedal = body.rig->brakePedal = 0;
        }
    }
    rb.activate(true);
    if (body.inWorld) world->updateSingleAabb(&rb);
}

void PhysicsWorld::Impl::SyncBody(BodyRec& body) {
    Rigidbody& rb = *body.rb;
    bool active = body.object->activeInHierarchy();
    // Inactive bodies (the levels not being played) cost nothing; changes are seen when they wake.
    if (!active && !body.activeSeen && !body.inWorld) return;
    // The centre of mass is compared with comAsked, the raw value. comSeen may hold a substitute
    // for a bad value, and the body would then be rebuilt at every step.
    bool physicsChanged = !SameBits(rb.mass, body.massSeen) || rb.isKinematic != body.kinematicSeen ||
                          rb.useGravity != body.gravitySeen || !SameBits(rb.drag, body.dragSeen) ||
                          !SameBits(rb.angularDrag, body.angularDragSeen) ||
                          !SameBits(rb.centerOfMass, body.comAsked);
    uint64_t stamp = PoseStamp(*body.object);
    // Scale is baked into the shapes: a rescaled body is rebuilt.
    if (stamp != body.stamp && !SameBits(body.object->transform().lossyScale(), body.scaleSeen))
        body.shapeDirty = true;
    for (BodyPart& part : body.parts) {
        bool live = part.box->enabled() && part.box->gameObject().activeInHierarchy();
        // The walk stops at the body's object, so moving the whole body leaves this stamp alone
        // and only a move of the part against its body calls for a new shape.
        uint64_t partStamp = PoseStamp(part.box->gameObject(), body.object);
        if (live != part.live || partStamp != part.stamp || part.box->version() != part.colliderVersion ||
            !SameBits(part.box->center, part.center) || !SameBits(part.box->size, part.size))
            body.shapeDirty = true;
    }
    if (body.shapeDirty || physicsChanged) RebuildBody(body);
    if (active != body.activeSeen) {
        body.activeSeen = active;
        if (active) {
            InsertBody(body);
        } else {
            DropPairsOf(&body);
            ExtractBody(body);
        }
    }
    if (!body.inWorld) return;

    stamp = PoseStamp(*body.object);
    if (stamp != body.stamp || rb.teleportPending) {
        btTransform pose = WorldPose(*body.object);
        // A pose that is not finite is not passed on, and Bullet keeps the one it has. The stamp
        // is stored all the same, so the bad pose is not tried again at each step.
        if (IsFinite(body.object->transform().position()) && IsFinite(body.object->transform().rotation()))
            SetBodyPose(body, pose, rb.teleportPending);
        rb.teleportPending = false;
        body.stamp = stamp;
    }
    if (body.dynamic()) {
        // Copied only when a script wrote it: if SyncOut left a speed of 5 and the field now reads
        // 8, the 8 goes in; if it still reads 5, Bullet's own value stands. Setting a velocity
        // does not wake a sleeping body, hence the activate.
        if (!(rb.velocity == body.velocitySeen) && IsFinite(rb.velocity)) {
            body.body->setLinearVelocity(ToBt(rb.velocity));
            body.body->activate(true);
        }
        if (!(rb.angularVelocity == body.angularSeen) && IsFinite(rb.angularVelocity)) {
            body.body->setAngularVelocity(ToBt(rb.angularVelocity));
            body.body->activate(true);
        }
    }
}

void PhysicsWorld::Impl::SyncScenery(SceneryRec& s) {
    if (!s.inWorld && !s.object->activeInHierarchy()) return;
    bool live = s.box->enabled() && s.object->activeInHierarchy();
    uint64_t stamp = PoseStamp(*s.object);
    bool reshaped = !SameBits(s.box->center, s.center) || !SameBits(s.box->size, s.size) ||
                    (stamp != s.stamp && !SameBits(s.object->transform().lossyScale(), s.scale));
    if (reshaped) BuildSceneryShape(s);
    if (stamp != s.stamp || reshaped) {
        s.stamp = stamp;
        btTransform pose = WorldPose(*s.object);
        // Bullet's box is centred on its object, so the pose takes the box's centre and not the
        // object's position: for an unturned, unscaled object at (5, 0, 0) with centre (0, 1, 0)
        // that is (5, 1, 0).
        pose.setOrigin(ToBt(s.object->transform().TransformPoint(s.box->center)));
        s.co->setWorldTransform(pose);
        if (s.inWorld) world->updateSingleAabb(s.co.get());
    }
    if (live == s.inWorld) return;
    if (live) {
        world->addCollisionObject(s.co.get(), kGroupScenery, kMaskScenery);
    } else {
        DropPairsOf(&s);
        world->removeCollisionObject(s.co.get());
    }
    s.inWorld = live;
}

void PhysicsWorld::Impl::SyncTrigger(TriggerRec& t) {
    if (!t.inWorld && !t.object->activeInHierarchy()) return;
    // A rider counts only while its body is in the world, which is current here because SyncIn
    // handles the bodies first.
    bool live = t.box->enabled() && t.object->activeInHierarchy() && (!t.owner || t.owner->inWorld);
    bool rescaled = false;
    // This stamp runs up to the root because the scale depends on the parents too. The other one,
    // t.stamp, stops at the owner for a rider, so driving the body about does not make `local` be
    // worked out again.
    if (uint64_t chain = PoseStamp(*t.object); chain != t.scaleStamp) {
        t.scaleStamp = chain;
        rescaled = !SameBits(t.object->transform().lossyScale(), t.scale);
    }
    bool reshaped = rescaled || !SameBits(t.box->center, t.center) || !SameBits(t.box->size, t.size);
    if (reshaped) BuildTriggerShape(t);
    if (t.owner) {
        uint64_t stamp = PoseStamp(*t.object, t.owner->object);
        if (stamp != t.stamp || reshaped) {
            t.stamp = stamp;
            btTransform ownerPose = WorldPose(*t.owner->object);
            btTransform mine = WorldPose(*t.object);
            mine.setOrigin(ToBt(t.object->transform().TransformPoint(t.box->center)));
            t.local = ownerPose.inverse() * mine;
        }
        // Riders follow their body's pose as the step starts (where Bullet tests the overlaps).
        if (t.owner->body)
            t.co->setWorldTransform(t.owner->ObjectFromBody(t.owner->body->getWorldTransform()) * t.local);
    } else {
        uint64_t stamp = PoseStamp(*t.object);
        if (stamp != t.stamp || reshaped) {
            t.stamp = stamp;
            btTransform pose = WorldPose(*t.object);
            pose.setOrigin(ToBt(t.object->transform().TransformPoint(t.box->center)));
            t.co->setWorldTransform(pose);
            if (t.inWorld) world->updateSingleAabb(t.co.get());
        }
    }
    if (live == t.inWorld) return;
    if (live) {
        if (t.owner)
            world->addCollisionObject(t.co.get(), kGroupRider, kMaskRider);
        else
            world->addCollisionObject(t.co.get(), kGroupZone, kMaskZone);
    } else {
        DropPairsOf(&t);
        world->removeCollisionObject(t.co.get());
    }
    t.inWorld = live;
}

void PhysicsWorld::Impl::SyncGround(GroundRec& g) {
    bool live = g.object->activeInHierarchy();
    if (!live && !g.inWorld) return;
    uint64_t stamp = PoseStamp(*g.object);
    if (stamp != g.stamp) {
        g.stamp = stamp;
        // Heightfields do not turn: only the corner's position counts.
        g.co->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), ToBt(g.object->transform().position()) + g.offset));
        if (g.inWorld) world->updateSingleAabb(g.co.get());
    }
    if (live == g.inWorld) return;
    if (live) {
        world->addCollisionObject(g.co.get(), kGroupScenery, kMaskScenery);
    } else {
        DropPairsOf(&g);
        world->removeCollisionObject(g.co.get());
    }
    g.inWorld = live;
}

void PhysicsWorld::Impl::GuardFastBodies(float dt) {
    for (auto& b : bodies) {
        if (!b->inWorld || !b->dynamic() || b->sweepRadius <= 0) continue;
        btRigidBody& rb = *b->body;
        // Bullet adds gravity during the step, so the sweep has to reckon with it now.
        btVector3 gravityStep = rb.getGravity() * dt;
        btVector3 v = rb.getLinearVelocity() + gravityStep;
        btVector3 motion = v * dt;
        // A body that moves no further than its sweep radius in a step is left to the ordinary
        // contacts. With a radius of 0.5 and a dt of 0.02, 20 m/s gives 0.4 and is skipped, while
        // 30 m/s gives 0.6 and is swept.
        if (motion.length2() <= b->sweepRadius * b->sweepRadius) continue;
        btSphereShape probe(b->sweepRadius);
        btTransform from(btQuaternion::getIdentity(), rb.getCenterOfMassPosition());
        btTransform to(btQuaternion::getIdentity(), from.getOrigin() + motion);
        btCollisionWorld::ClosestConvexResultCallback hit(from.getOrigin(), to.getOrigin());
        hit.m_collisionFilterGroup = kGroupBody;
        hit.m_collisionFilterMask = kGroupScenery;
        world->convexSweepTest(&probe, from, to, hit);
        if (!hit.hasHit()) continue;
        // Arrive at the surface this step: the part of the motion into it is cut short, the rest kept.
        btVector3 n = hit.m_hitNormalWorld;
        btScalar into = v.dot(n);
        if (into >= 0) continue;
        // Falling at 40 on level ground with the hit at 0.25 of the way, `into` is -40 and 30 is
        // given back, which leaves 10: enough to reach the surface in this step. Speed along the
        // surface is not touched.
        v -= n * (into * (1 - hit.m_closestHitFraction));
        // Gravity comes off again because the step will add it.
        rb.setLinearVelocity(v - gravityStep);
    }
}

void PhysicsWorld::Impl::SyncOut() {
    for (auto& b : bodies) {
        if (!b->inWorld || !b->dynamic()) continue;
        const btRigidBody& rb = *b->body;
        btTransform pose = b->ObjectFromBody(rb.getWorldTransform());
        Transform& tr = b->object->transform();
        tr.SetPosition(ToVec3(pose.getOrigin()));
        tr.SetRotation(ToQuat(pose.getRotation()));
        // Taken after the writes above, or the next SyncBody would take this result for a script's
        // move and set the pose again.
        b->stamp = PoseStamp(*b->object);
        b->velocitySeen = b->rb->velocity = ToVec3(rb.getLinearVelocity());
        b->angularSeen = b->rb->angularVelocity = ToVec3(rb.getAngularVelocity());
    }
}

}  // namespace hg
