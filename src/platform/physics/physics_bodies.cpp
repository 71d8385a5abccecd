// Building the Bullet objects of bodies, scenery, triggers and grounds.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/physics_world_impl.h"

namespace hg {

namespace {

// Limits on a box's half extent: a zero or broken size still gives Bullet a box with some
// thickness, and a huge one stays bounded.
constexpr float kMinHalfExtent = 0.005f;
constexpr float kMaxHalfExtent = 50000.0f;
constexpr float kMaxMass = 1e7f;

// Half sizes in world scale, made positive so that a mirrored object gives the same box: size 2 at
// scale -3 gives 3, size 0 gives 0.005.
btVector3 HalfExtents(const BoxCollider& box) {
    Vec3 s = box.gameObject().transform().lossyScale();
    auto half = [](float size, float scale) {
        float h = std::fabs(size * scale) * 0.5f;
        // The finite test has to come first, because std::clamp hands a NaN back unchanged.
        return std::isfinite(h) ? std::clamp(h, kMinHalfExtent, kMaxHalfExtent) : kMinHalfExtent;
    };
    return {half(box.size.x, s.x), half(box.size.y, s.y), half(box.size.z, s.z)};
}

std::unique_ptr<btBoxShape> MakeBox(const BoxCollider& box) {
    btVector3 half = HalfExtents(box);
    auto shape = std::make_unique<btBoxShape>(half);
    // Bullet keeps a margin inside the box; thin boxes get a thinner one.
    btScalar thinnest = std::min({half.x(), half.y(), half.z()});
    // A box 0.1 thick has a half extent of 0.05 and gets a margin of 0.01; from a half extent of
    // 0.2 upward the margin stays at 0.04.
    shape->setMargin(std::min(btScalar(0.04), thinnest * btScalar(0.2)));
    return shape;
}

// Bullet takes mass 0 to mean immovable, so a zero, negative or non-finite mass becomes 1 kg.
// RebuildBody passes 0 for kinematic bodies without coming through here.
float SaneMass(float m) {
    if (!std::isfinite(m) || m <= 0) return 1.0f;
    return std::min(m, kMaxMass);
}

float Friction(float f) {
    return std::isfinite(f) ? std::clamp(f, 0.0f, 10.0f) : 0.7f;
}

// The pose of a collider's box in the world: its object's pose moved to the box centre.
btTransform BoxPose(const BoxCollider& box) {
    btTransform pose = WorldPose(box.gameObject());
    Vec3 c = box.gameObject().transform().TransformPoint(box.center);
    // A non-finite centre leaves the box at its object's own position.
    if (IsFinite(c)) pose.setOrigin(ToBt(c));
    return pose;
}

}  // namespace

// Searches the hierarchy on each call instead of asking the physics records, so it can differ for
// a while from the body whose parts list holds the collider.
Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().GetComponentInParent<Rigidbody>();
}

BodyRec::~BodyRec() = default;

// Turns the child index of a Bullet contact back into a collider. Children exist for live parts
// only: with parts A (off), B and C, childToPart is {1, 2} and child 0 means B. An index outside
// the table, such as -1, falls back to the first live part.
Collider* BodyRec::PartForChild(int childIndex) const {
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < childToPart.size())
        return parts[static_cast<size_t>(childToPart[static_cast<size_t>(childIndex)])].box;
    return FirstLivePart();
}

// Goes by the live flags of the last RebuildBody, not by the collider's present state. Null when
// the body has no live collider.
Collider* BodyRec::FirstLivePart() const {
    for (const BodyPart& p : parts)
        if (p.live) return p.box;
    return nullptr;
}

// Finds a body only if the Rigidbody sits on this very object. The cast holds because AddBody
// stores a BodyRec under each Rigidbody key.
BodyRec* PhysicsWorld::Impl::BodyOf(const GameObject& object) const {
    Rigidbody* rb = object.GetComponent<Rigidbody>();
    if (!rb) return nullptr;
    auto it = byComponent.find(rb);
    return it == byComponent.end() ? nullptr : static_cast<BodyRec*>(it->second);
}

// Looks upward through the hierarchy as well. It also returns null for a Rigidbody that has no
// record yet; AddCollider then treats the box as ownerless, and AddBody adopts it later.
BodyRec* PhysicsWorld::Impl::OwnerBodyFor(const GameObject& object) const {
    Rigidbody* rb = object.GetComponentInParent<Rigidbody>();
    if (!rb) return nullptr;
    auto it = byComponent.find(rb);
    return it == byComponent.end() ? nullptr : static_cast<BodyRec*>(it->second);
}

// --- bodies

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
    if (byComponent.count(&rb)) return;
    auto rec = std::make_unique<BodyRec>(nextId++, rb);
    BodyRec& body = *rec;
    bodies.push_back(std::move(rec));
    // Registered before the adoption below, because AddCollider finds the new body through this
    // map.
    byComponent[&rb] = &body;
    // Colliders below that were scenery, zones or parts of a body above now belong to this body, in
    // the order they were first seen (pointer order would differ between runs).
    struct Candidate {
        BoxCollider* box;
        uint64_t id;
        size_t part;
    };
    // Gathered first and moved afterwards: moving a collider erases from and inserts into
    // byComponent, which must not happen while the loop walks it.
    std::vector<Candidate> adopt;
    for (auto& [comp, owner] : byComponent) {
        auto* box = dynamic_cast<const BoxCollider*>(comp);
        if (!box || owner == &body || box->gameObject().GetComponentInParent<Rigidbody>() != &rb) continue;
        size_t part = 0;
        if (owner->kind == PhysKind::Body) {
            auto& parts = static_cast<BodyRec*>(owner)->parts;
            part = static_cast<size_t>(
                std::find_if(parts.begin(), parts.end(), [&](const BodyPart& p) { return p.box == box; }) -
                parts.begin());
        }
        adopt.push_back({const_cast<BoxCollider*>(box), owner->id, part});
    }
    // Parts of one body share that body's id, so their place in its parts list breaks the tie.
    std::sort(adopt.begin(), adopt.end(), [](const Candidate& a, const Candidate& b) {
        return a.id != b.id ? a.id < b.id : a.part < b.part;
    });
    for (const Candidate& c : adopt) {
        BoxCollider* box = c.box;
        PhysObject* old = byComponent[box];
        // AddCollider returns at once for a box that is still in the map, so the old entry has to
        // go first.
        byComponent.erase(box);
        if (old->kind == PhysKind::Body) {
            auto* outer = static_cast<BodyRec*>(old);
            // The body above keeps its record and loses only this part; its compound is not
            // rebuilt here, just marked as stale.
            outer->parts.erase(std::remove_if(outer->parts.begin(), outer->parts.end(),
                                              [&](const BodyPart& p) { return p.box == box; }),
                               outer->parts.end());
            outer->shapeDirty = true;
            AddCollider(*box);
            continue;
        }
        // The record is about to be freed. Remembered pairs and Bullet's world hold raw pointers
        // to it, so both must let go before the owning list erases it.
        DropPairsOf(old);
        if (old->inWorld) world->removeCollisionObject(old->collisionObject());
        if (old->kind == PhysKind::Scenery)
            scenery.erase(
                std::remove_if(scenery.begin(), scenery.end(), [&](auto& p) { return p.get() == old; }),
                scenery.end());
        else {
            // The riders list holds raw pointers too, so the trigger leaves it before its record
            // goes.
            if (BodyRec* was = static_cast<TriggerRec*>(old)->owner)
                was->riders.erase(std::remove(was->riders.begin(), was->riders.end(), old),
                                  was->riders.end());
            triggers.erase(
                std::remove_if(triggers.begin(), triggers.end(), [&](auto& p) { return p.get() == old; }),
                triggers.end());
        }
        // A solid box becomes a part of the new body, a trigger gets a fresh record that rides on
        // it. New ids are handed out in this order, so the sort above also fixes the order of
        // later events.
        AddCollider(*box);
    }
    // One build after all parts are in. The new body does not enter the world here, since
    // RebuildBody puts back only a body that was in it.
    RebuildBody(body);
}

// Builds the Bullet body on the first call and refreshes it in place later, so pointers to the
// btRigidBody stay valid. The values used are noted in the Seen fields and part stamps. A body in
// the world is taken out first and put back near the end; ExtractBody also drops its hitches, and
// nothing here restores them.
void PhysicsWorld::Impl::RebuildBody(BodyRec& body) {
    Rigidbody& rb = *body.rb;
    bool wasIn = body.inWorld;
    if (wasIn) ExtractBody(body);
    // Keep the object where it is while the centre of mass moves.
    btTransform objectPose =
        body.body ? body.ObjectFromBody(body.body->getWorldTransform()) : WorldPose(*body.object);
    // comAsked keeps the raw value and comSeen the usable one: a non-finite centre counts as the
    // object's origin.
    body.comAsked = rb.centerOfMass;
    body.comSeen = IsFinite(rb.centerOfMass) ? rb.centerOfMass : Vec3{};
    body.scaleSeen = body.object->transform().lossyScale();
    body.massSeen = rb.mass;
    body.kinematicSeen = rb.isKinematic;
    body.gravitySeen = rb.useGravity;
    body.dragSeen = rb.drag;
    body.angularDragSeen = rb.angularDrag;

    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(body.parts.size()));
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    body.childToPart.clear();
    // Child shapes are placed in the body's frame, hence the inverse: unrotated, with the body at
    // x = 10 and a box at x = 12, the child sits at x = 2.
    btTransform toBody = body.BodyFromObject(objectPose).inverse();
    for (size_t i = 0; i < body.parts.size(); ++i) {
        BodyPart& part = body.parts[i];
        const BoxCollider& box = *part.box;
        part.live = box.enabled() && box.gameObject().activeInHierarchy();
        part.stamp = PoseStamp(box.gameObject(), body.object);
        part.colliderVersion = box.version();
        part.center = box.center;
        part.size = box.size;
        // A part that is off keeps its entry in parts but gets no child shape, which is why child
        // and part indices can differ.
        if (!part.live) continue;
        auto shape = MakeBox(box);
        compound->addChildShape(toBody * BoxPose(box), shape.get());
        body.childToPart.push_back(static_cast<int>(i));
        shapes.push_back(std::move(shape));
    }
    if (!body.pointShape) body.pointShape = std::make_unique<btSphereShape>(btScalar(0.05));
    bool solid = compound->getNumChildShapes() > 0;
    // With no live box the body still needs a shape to exist in Bullet, so a sphere of 5 cm radius
    // takes the compound's place.
    btCollisionShape* use = solid ? static_cast<btCollisionShape*>(compound.get()) : body.pointShape.get();

    float mass = rb.isKinematic ? 0.0f : SaneMass(rb.mass);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) use->calculateLocalInertia(mass, inertia);
    // The small sphere's own inertia would be a thousandth of the mass, letting the slightest
    // torque spin the body; this is ten times that, 1 instead of 0.1 for 100 kg.
    if (!solid && mass > 0) inertia = btVector3(mass, mass, mass) * btScalar(0.01);
    if (!body.body) {
        // No motion state is given, so poses are read from and written to the body's world
        // transform directly.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, use, inertia);
        body.body = std::make_unique<btRigidBody>(info);
        body.body->setUserPointer(&body);
    } else {
        body.body->setCollisionShape(use);
        body.body->setMassProps(mass, inertia);
        // setMassProps changes the local inertia only; the world tensor has to be recomputed from
        // it.
        body.body->updateInertiaTensor();
    }
    btRigidBody& bt = *body.body;
    // Must follow the mass: Bullet marks a body of mass 0 as static and one with mass as not
    // static. Both flags are cleared here and the kinematic one is set anew.
    int flags = bt.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    bt.setCollisionFlags(flags);
    // Bodies never sleep: the vehicles and the trigger bookkeeping expect every step to run.
    bt.forceActivationState(DISABLE_DEACTIVATION);
    // A non-finite drag counts as none.
    bt.setDamping(std::clamp(std::isfinite(rb.drag) ? rb.drag : 0.0f, 0.0f, 1.0f),
                  std::clamp(std::isfinite(rb.angularDrag) ? rb.angularDrag : 0.0f, 0.0f, 1.0f));
    Collider* first = body.FirstLivePart();
    bt.setFriction(Friction(first ? first->friction : 0.7f));
    bt.setRestitution(first ? std::clamp(first->restitution, 0.0f, 1.0f) : 0.0f);
    // Bullet sweeps only convex shapes; the world sweeps a sphere inside the body for it (GuardFastBodies).
    body.sweepRadius = 0;
    // The radius is the smallest half extent among the live boxes, so half extents of 1 and 0.2
    // give 0.2. It stays 0 for a body without live boxes.
    for (const auto& shape : shapes) {
        btVector3 half = static_cast<const btBoxShape&>(*shape).getHalfExtentsWithMargin();
        btScalar thinnest = std::min({half.x(), half.y(), half.z()});
        body.sweepRadius = body.sweepRadius > 0 ? std::min(body.sweepRadius, thinnest) : thinnest;
    }
    if (body.rig) RefreshWheelMounts(*body.rig);
    btTransform pose = body.BodyFromObject(objectPose);
    bt.setWorldTransform(pose);
    bt.setInterpolationWorldTransform(pose);
    // The old shapes are freed only now, when the Bullet body already points to the new one. The
    // compound holds raw pointers to its boxes, so partShapes has to live as long as it does.
    body.shape = std::move(compound);
    body.partShapes = std::move(shapes);
    body.stamp = PoseStamp(*body.object);
    body.shapeDirty = false;
    if (wasIn) InsertBody(body);
    if (rb.useGravity)
        bt.setGravity(gravityVec);
    else
        bt.setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::InsertBody(BodyRec& body) {
    // Needs a built body and does nothing for one already in the world. The pose comes from the
    // object's transform, so a move made while the body was out counts.
    if (body.inWorld || !body.body) return;
    body.body->setWorldTransform(body.BodyFromObject(WorldPose(*body.object)));
    // Bullet derives a kinematic body's velocity from the difference between these two poses; a
    // stale one would make the body seem to race across the gap.
    body.body->setInterpolationWorldTransform(body.body->getWorldTransform());
    world->addRigidBody(body.body.get(), kGroupBody, kMaskBody);
    // Adding resets gravity to the world's.
    if (!body.rb->useGravity) body.body->setGravity(btVector3(0, 0, 0));
    body.inWorld = true;
    body.stamp = PoseStamp(*body.object);
    if (body.rig) InsertRig(*body.rig);
}

void PhysicsWorld::Impl::ExtractBody(BodyRec& body) {
    if (!body.inWorld) return;
    // The rig and the hitches go while the body is still in the world. Remembered pairs are kept,
    // so a body taken out and put back between steps, still touching the same things, does not
    // enter them afresh.
    if (body.rig) ExtractRig(*body.rig);
    DropHitchesTo(body);
    world->removeRigidBody(body.body.get());
    body.inWorld = false;
}

// --- scenery and triggers

void PhysicsWorld::Impl::AddCollider(BoxCollider& box) {
    // A solid box under a body becomes a part with no record of its own, and its map entry points
    // to the body. A trigger gets a TriggerRec with or without an owner, and any other box becomes
    // scenery. None of them enters the Bullet world here.
    if (byComponent.count(&box)) return;
    BodyRec* owner = OwnerBodyFor(box.gameObject());
    if (!box.isTrigger && owner) {
        owner->parts.push_back(BodyPart{&box});
        owner->shapeDirty = true;
        byComponent[&box] = owner;
        return;
    }
    if (box.isTrigger) {
        auto rec = std::make_unique<TriggerRec>(nextId++, box);
        TriggerRec& t = *rec;
        t.owner = owner;
        t.co = std::make_unique<btCollisionObject>();
        t.co->setUserPointer(&t);
        // Without contact response, overlaps still produce manifolds for CollectPairs to read but
        // push nothing. A trigger that rides on a body moves with it, so it is kinematic instead
        // of static.
        int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
                    (owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
        t.co->setCollisionFlags(flags);
        t.co->forceActivationState(DISABLE_DEACTIVATION);
        BuildTriggerShape(t);
        t.stamp = ~0ull;  // placed at the first sync
        if (owner) owner->riders.push_back(&t);
        byComponent[&box] = &t;
        triggers.push_back(std::move(rec));
        return;
    }
    auto rec = std::make_unique<SceneryRec>(nextId++, box);
    SceneryRec& s = *rec;
    s.co = std::make_unique<btCollisionObject>();
    s.co->setUserPointer(&s);
    s.co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    s.co->setFriction(Friction(box.friction));
    s.co->setRestitution(std::clamp(box.restitution, 0.0f, 1.0f));
    BuildSceneryShape(s);
    s.stamp = ~0ull;
    byComponent[&box] = &s;
    scenery.push_back(std::move(rec));
}

void PhysicsWorld::Impl::BuildTriggerShape(TriggerRec& t) {
    bool wasIn = t.inWorld;
    // Out of the world first: the assignment below frees the old box while the collision object
    // still points to it. Adding it again makes Bullet take fresh bounds from the new shape.
    if (wasIn) world->removeCollisionObject(t.co.get());
    t.shape = MakeBox(*t.box);
    t.co->setCollisionShape(t.shape.get());
    t.center = t.box->center;
    t.size = t.box->size;
    t.scale = t.object->transform().lossyScale();
    t.scaleStamp = PoseStamp(*t.object);
    t.colliderVersion = t.box->version();
    if (wasIn)
        world->addCollisionObject(t.co.get(), t.owner ? kGroupRider : kGroupZone,
                                  t.owner ? kMaskRider : kMaskZone);
}

// Follows the same steps as BuildTriggerShape. Friction and restitution are not refreshed here;
// AddCollider sets them.
void PhysicsWorld::Impl::BuildSceneryShape(SceneryRec& s) {
    bool wasIn = s.inWorld;
    if (wasIn) world->removeCollisionObject(s.co.get());
    s.shape = MakeBox(*s.box);
    s.co->setCollisionShape(s.shape.get());
    s.center = s.box->center;
    s.size = s.box->size;
    s.scale = s.object->transform().lossyScale();
    s.colliderVersion = s.box->version();
    if (wasIn) world->addCollisionObject(s.co.get(), kGroupScenery, kMaskScenery);
}

// --- grounds

void PhysicsWorld::Impl::AddGround(Terrain& terrain) {
    if (byComponent.count(&terrain)) return;
    int res = terrain.resolution;
    size_t needed = res >= 2 ? static_cast<size_t>(res) * static_cast<size_t>(res) : 0;
    // Written as !(x > 0) so that a NaN extent is refused too. A refused terrain gets no map
    // entry, so a further call checks it again.
    if (res < 2 || res > 8193 || terrain.heights.size() < needed || !(terrain.size.x > 0) ||
        !(terrain.size.z > 0)) {
        Debug::LogError("terrain \"" + terrain.gameObject().name() + "\": resolution " + std::to_string(res) +
                        " with " + std::to_string(terrain.heights.size()) + " heights; no ground built");
        return;
    }
    auto rec = std::make_unique<GroundRec>(nextId++, terrain);
    GroundRec& g = *rec;
    // Bullet keeps a pointer to the samples instead of copying them, so the record owns this copy,
    // and it must not be resized while the shape exists.
    g.heights.assign(terrain.heights.begin(), terrain.heights.begin() + static_cast<std::ptrdiff_t>(needed));
    for (float& h : g.heights)
        if (!std::isfinite(h)) h = 0.0f;
    auto [lo, hi] = std::minmax_element(g.heights.begin(), g.heights.end());
    // Flat ground would have no height range, so at least 1 cm is kept: heights all at 5 give 5 to
    // 5.01. The shape's centre lies midway in this range.
    float minH = *lo, maxH = std::max(*hi, *lo + 0.01f);
    g.shape = std::make_unique<btHeightfieldTerrainShape>(res, res, g.heights.data(), minH, maxH, 1, false);
    float cellX = terrain.size.x / static_cast<float>(res - 1);
    float cellZ = terrain.size.z / static_cast<float>(res - 1);
    // Bullet's grid has a spacing of 1 before scaling: 1000 m across 101 samples gives cells of 10
    // m.
    g.shape->setLocalScaling(btVector3(cellX, 1, cellZ));
    // Wheel rays walk the grid in chunks instead of testing every cell.
    g.shape->buildAccelerator();
    // Bullet centres the heightfield on its bounds.
    g.offset = btVector3(terrain.size.x * 0.5f, (minH + maxH) * 0.5f, terrain.size.z * 0.5f);
    g.co = std::make_unique<btCollisionObject>();
    g.co->setCollisionShape(g.shape.get());
    g.co->setUserPointer(&g);
    g.co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    g.co->setFriction(Friction(terrain.friction));
    g.stamp = ~0ull;
    byComponent[&terrain] = &g;
    grounds.push_back(std::move(rec));
}

}  // namespace hg
