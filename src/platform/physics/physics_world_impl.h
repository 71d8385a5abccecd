#pragma once
// Inside the physics world: the Bullet objects that mirror the physics components. Only the
// platform's physics and vehicle sources include this header.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/vehicle.h"

namespace hg {

// Who notices whom: scenery and ground meet bodies only; fixed zones notice bodies only; triggers
// riding on bodies notice bodies and each other.
enum CollisionGroup : int { kGroupScenery = 1, kGroupBody = 2, kGroupZone = 4, kGroupRider = 8 };
constexpr int kMaskScenery = kGroupBody;
constexpr int kMaskBody = kGroupScenery | kGroupBody | kGroupZone | kGroupRider;
constexpr int kMaskZone = kGroupBody;
constexpr int kMaskRider = kGroupBody | kGroupRider;

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 ToVec3(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat ToQuat(const btQuaternion& q) {
    return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
            static_cast<float>(q.w())};
}
inline btTransform ToBt(Vec3 p, Quat q) {
    return btTransform(ToBt(Quat::Normalize(q)), ToBt(p));
}
// The rigid pose of an object in the world (scale is baked into the shapes).
inline btTransform WorldPose(const GameObject& o) {
    return ToBt(o.transform().position(), o.transform().rotation());
}

// The attach point of a vehicle object: on the object or on a child that is no body of its own
// (hitch_joint.cpp).
TrailerAttachPoint* FindAttachPoint(GameObject& object);
// Where an attach point is: the middle of its volume.
btVector3 AttachWorld(const TrailerAttachPoint& point);

// Exact sameness, NaN included: a field the world has seen is not "changed" again every step.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool IsFinite(Vec3 v);
bool IsFinite(Quat q);
// Changes whenever the object or one of its parents (up to, not including, `stopAt`) is moved.
uint64_t PoseStamp(const GameObject& object, const GameObject* stopAt = nullptr);

enum class PhysKind { Body, Scenery, Trigger, Ground };

// One Bullet collision object and the component it mirrors.
struct PhysObject {
    PhysObject(PhysKind k, uint64_t i, GameObject& o) : kind(k), id(i), object(&o) {}
    virtual ~PhysObject() = default;
    virtual btCollisionObject* collisionObject() = 0;

    PhysKind kind;
    // Creation order: notifications are delivered sorted by it.
    uint64_t id;
    GameObject* object;
    bool inWorld = false;
};

// A solid BoxCollider that is part of a body's compound shape.
struct BodyPart {
    BoxCollider* box = nullptr;
    uint32_t colliderVersion = 0;
    uint64_t stamp = 0;
    Vec3 center{}, size{}, scale{1, 1, 1};
    bool live = false;
};

struct VehicleRig;
struct TriggerRec;

struct BodyRec : PhysObject {
    BodyRec(uint64_t i, Rigidbody& r) : PhysObject(PhysKind::Body, i, r.gameObject()), rb(&r) {}
    ~BodyRec() override;
    btCollisionObject* collisionObject() override { return body.get(); }

    Rigidbody* rb;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> partShapes;
    // A body without live colliders still moves, as a point that touches nothing.
    std::unique_ptr<btSphereShape> pointShape;
    std::vector<BodyPart> parts;
    // Compound child index -> index in `parts`.
    std::vector<int> childToPart;
    std::vector<TriggerRec*> riders;
    std::unique_ptr<VehicleRig> rig;

    // What the world last saw of the component, to notice the scripts' changes.
    uint64_t stamp = 0;
    Vec3 velocitySeen{}, angularSeen{};
    float massSeen = 0;
    bool kinematicSeen = false, gravitySeen = true;
    float dragSeen = 0, angularDragSeen = 0;
    Vec3 comSeen{};   // as used (a bad value reads as the object's origin)
    Vec3 comAsked{};  // as the component had it
    Vec3 scaleSeen{1, 1, 1};
    bool shapeDirty = true;
    bool activeSeen = false;
    // Radius of the sphere swept ahead of a fast body so it cannot pass through the ground.
    btScalar sweepRadius = 0;

    bool dynamic() const { return !rb->isKinematic; }
    // Body frame (centre of mass) from the object's pose, and back.
    btTransform BodyFromObject(const btTransform& objectPose) const {
        return objectPose * btTransform(btQuaternion::getIdentity(), ToBt(comSeen));
    }
    btTransform ObjectFromBody(const btTransform& bodyPose) const {
        return bodyPose * btTransform(btQuaternion::getIdentity(), ToBt(-comSeen));
    }
    Collider* PartForChild(int childIndex) const;
    Collider* FirstLivePart() const;
};

// A BoxCollider with no body above it: fixed scenery.
struct SceneryRec : PhysObject {
    SceneryRec(uint64_t i, BoxCollider& b) : PhysObject(PhysKind::Scenery, i, b.gameObject()), box(&b) {}
    btCollisionObject* collisionObject() override { return co.get(); }
    BoxCollider* box;
    std::unique_ptr<btCollisionObject> co;
    std::unique_ptr<btBoxShape> shape;
    uint64_t stamp = 0;
    uint32_t colliderVersion = 0;
    Vec3 center{}, size{}, scale{1, 1, 1};
};

// A trigger volume: fixed (a zone) or riding on a body (an attach point).
struct TriggerRec : PhysObject {
    TriggerRec(uint64_t i, BoxCollider& b) : PhysObject(PhysKind::Trigger, i, b.gameObject()), box(&b) {}
    btCollisionObject* collisionObject() override { return co.get(); }
    BoxCollider* box;
    BodyRec* owner = nullptr;
    std::unique_ptr<btCollisionObject> co;
    std::unique_ptr<btBoxShape> shape;
    // For a rider: its pose in the owner object's frame.
    btTransform local = btTransform::getIdentity();
    uint64_t stamp = 0;
    uint64_t scaleStamp = 0;  // the whole chain's stamp when the scale was read
    uint32_t colliderVersion = 0;
    Vec3 center{}, size{}, scale{1, 1, 1};
};

struct GroundRec : PhysObject {
    GroundRec(uint64_t i, Terrain& t) : PhysObject(PhysKind::Ground, i, t.gameObject()), terrain(&t) {}
    btCollisionObject* collisionObject() override { return co.get(); }
    Terrain* terrain;
    std::vector<float> heights;
    std::unique_ptr<btHeightfieldTerrainShape> shape;
    std::unique_ptr<btCollisionObject> co;
    btVector3 offset;  // object corner -> Bullet's centred origin
    uint64_t stamp = 0;
};

// Ray casts of the wheels: solid things only, never the vehicle itself or what it tows.
class WheelRaycaster final : public btVehicleRaycaster {
  public:
    explicit WheelRaycaster(btDynamicsWorld*& world) : world_(world) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
    const btCollisionObject* self = nullptr;
    const btCollisionObject* partner = nullptr;

  private:
    btDynamicsWorld*& world_;
};

// The raycast vehicle behind a VehicleController or a TrailerController.
struct VehicleRig {
    BodyRec* body = nullptr;
    VehicleController* truck = nullptr;
    TrailerController* trailer = nullptr;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btRaycastVehicle::btVehicleTuning tuning;
    struct Wheel {
        Vec3 hardpoint{};  // in the vehicle object's frame
        bool driven = false, steers = false;
        ObjRef visual;
    };
    // Road wheels first, then a trailer's legs.
    std::vector<Wheel> wheels;
    int roadWheels = 0;
    float legLength = 0.9f;
    float steerAngle = 0;  // radians, turned at a finite rate
    // Where the pedals are: they travel towards what the driver holds at a finite rate.
    float throttlePedal = 0;  // -1 .. 1
    float brakePedal = 0;     // 0 .. 1
    float wheelbase = 4.0f;
    float driveRadius = 0.55f;
    float brakeDecel = 0;       // a truck's braking this step, m/s^2 (its trailer brakes along)
    bool holding = false;       // standing still on its brakes
    bool parked = true;         // stopped without throttle: the brakes stay on
    btVector3 pushed{0, 0, 0};  // the force put on the body this step besides the wheels
    bool legsDown = true;
    bool inWorld = false;

    // A trailer's hitch to its truck.
    std::unique_ptr<btGeneric6DofSpring2Constraint> hitch;
    BodyRec* tractorBody = nullptr;
    btVector3 pullFrom{0, 0, 0}, pullTo{0, 0, 0};
    float pull = 1;
};

// One touching pair as seen after a step.
struct PairEntry {
    PhysObject* a = nullptr;  // lower id
    PhysObject* b = nullptr;
    Collider* colA = nullptr;  // the collider of each side that touches (null for a ground)
    Collider* colB = nullptr;
    bool trigger = false;
    int order = 0;  // the manifold's place in Bullet's list this step
    float minDistance = 0;
    Vec3 point{};
    Vec3 relativeVelocity{};
    uint64_t Key1() const { return a->id; }
    uint64_t Key2() const { return b->id; }
};

struct PhysEvent {
    enum class Kind { Enter, Stay, Exit, Contact };
    Kind kind;
    PairEntry pair;
};

// A 2D rectangle of the user-interface layer.
struct Rect2DRec {
    Collider2D* collider;
    uint64_t id;
};

class PhysicsWorld::Impl {
  public:
    explicit Impl(Engine& e);
    ~Impl();

    // --- Bullet
    void CreateBulletWorld();
    void DestroyBulletWorld();

    // --- registration (physics_world.cpp)
    void Track(Component& c);
    void ProcessPending();
    void Forget(GameObject& object);
    bool Empty() const;

    // --- bodies and shapes (physics_bodies.cpp)
    void AddBody(Rigidbody& rb);
    void AddCollider(BoxCollider& box);
    void AddGround(Terrain& terrain);
    void AddVehicle(BodyRec& body);
    void RebuildBody(BodyRec& body);
    void RemoveBody(BodyRec& body);
    void InsertBody(BodyRec& body);
    void ExtractBody(BodyRec& body);
    void BuildTriggerShape(TriggerRec& t);
    void BuildSceneryShape(SceneryRec& s);
    BodyRec* BodyOf(const GameObject& object) const;
    BodyRec* OwnerBodyFor(const GameObject& object) const;

    // --- stepping (physics_world.cpp)
    void Step(float dt);
    void SyncIn();
    void SyncBody(BodyRec& body);
    void SyncScenery(SceneryRec& s);
    void SyncTrigger(TriggerRec& t);
    void SyncGround(GroundRec& g);
    void SyncOut();
    void SetBodyPose(BodyRec& body, const btTransform& objectPose, bool atRest);
    void GuardFastBodies(float dt);

    // --- vehicles (vehicle_rig.cpp)
    void UpdateRigs(float dt);
    void UpdateTruck(VehicleRig& rig, float dt);
    float TowedMass(const VehicleRig& truckRig) const;
    void UpdateTrailer(VehicleRig& rig, float dt);
    void SetLegs(VehicleRig& rig, bool down);
    void RefreshWheelMounts(VehicleRig& rig);
    void InsertRig(VehicleRig& rig);
    void ExtractRig(VehicleRig& rig);
    void WriteWheelVisuals();

    // --- hitch (trailer_hitch.cpp)
    bool Hitch(BodyRec& trailer, BodyRec& truck);
    void Unhitch(VehicleRig& trailerRig);
    void UpdateHitchPull(VehicleRig& rig, float dt);
    void DropHitchesTo(BodyRec& body);

    // --- teleport (teleport.cpp)
    void Teleport(GameObject& object, Vec3 position, Quat rotation);
    void TeleportBody(BodyRec& body, const btTransform& objectPose);
    std::vector<BodyRec*> RidersOn(const BodyRec& body) const;
    // The highest heightfield under a point (found false when none is).
    float GroundHeight(float x, float z, bool& found) const;
    void LiftOutOfGround(const BodyRec& body, btTransform& objectPose) const;

    // --- notifications (physics_events.cpp)
    void CollectPairs();
    void Deliver();
    void DropPairsOf(const PhysObject* p);
    void Step2D();

    Engine& engine;
    btVector3 gravityVec{0, -9.81f, 0};

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btDynamicsWorld* worldPtr = nullptr;  // for the wheel ray casts

    uint64_t nextId = 1;
    std::vector<Component*> pending;
    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<std::unique_ptr<SceneryRec>> scenery;
    std::vector<std::unique_ptr<TriggerRec>> triggers;
    std::vector<std::unique_ptr<GroundRec>> grounds;
    std::vector<VehicleRig*> rigs;
    // Collider -> the record that carries it (a body for its parts).
    std::unordered_map<const Component*, PhysObject*> byComponent;

    // Touching pairs of the last step and this one, sorted by ids, and the step's notifications.
    std::vector<PairEntry> previous, current, scratch;
    std::vector<PhysEvent> events;

    std::vector<Rect2DRec> rects;
    std::vector<std::pair<uint64_t, uint64_t>> overlaps2D, overlaps2DNow;
    uint64_t next2DId = 1;
};

}  // namespace hg
