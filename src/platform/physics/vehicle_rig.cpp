// The raycast vehicles behind the truck and trailer controllers: wheels, engine, brakes, steering.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world_impl.h"
#include "platform/physics/vehicle_handling.h"

namespace hg {

namespace {

using handling::kGravity;
using handling::kHoldBelowKmh;
using handling::kParkingBrakeDecel;
// The engine's pull fades over the last few km/h below the top speed.
constexpr float kLimiterBandKmh = 4.0f;
constexpr float kReversePush = 0.6f;
constexpr float kRollingResistance = 0.012f;
constexpr float kAirDragTruck = 3.5f;  // N per (m/s)^2
constexpr float kAirDragTrailer = 2.0f;
constexpr float kLegRadius = 0.15f;

float Clean(float v, float lo, float hi) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f;
}

float Limiter(float speedKmh, float topKmh) {
    return std::clamp((topKmh - speedKmh) / kLimiterBandKmh, 0.0f, 1.0f);
}

btRaycastVehicle::btVehicleTuning TuningFrom(const SuspensionTuning& s, float maxForce) {
    btRaycastVehicle::btVehicleTuning t;
    t.m_suspensionStiffness = Clean(s.stiffness, 1, 500);
    t.m_suspensionCompression = Clean(s.compressionDamping, 0, 100);
    t.m_suspensionDamping = Clean(s.relaxationDamping, 0, 100);
    t.m_maxSuspensionTravelCm = Clean(s.maxTravelCm, 1, 200);
    t.m_frictionSlip = Clean(s.grip, 0, 100);
    t.m_maxSuspensionForce = maxForce;
    return t;
}

float MassOf(const btRigidBody& body) {
    btScalar inv = body.getInvMass();
    return inv > 0 ? static_cast<float>(1.0 / inv) : 0.0f;
}

void Push(VehicleRig& rig, btRigidBody& body, const btVector3& force) {
    body.applyCentralForce(force);
    rig.pushed += force;
}

// Bullet's raycast vehicle brakes after the bodies have moved, so a braked vehicle still creeps
// down a slope by what gravity adds within one step. Held still, the vehicle takes gravity along
// the ground off itself before the step and keeps no speed along it.
void HoldStill(VehicleRig& rig, btRigidBody& chassis, const btRaycastVehicle& vehicle, int roadWheels,
               const btVector3& gravity) {
    btVector3 normal(0, 0, 0);
    int touching = 0;
    for (int i = 0; i < roadWheels; ++i) {
        const btWheelInfo& w = vehicle.getWheelInfo(i);
        if (!w.m_raycastInfo.m_isInContact) continue;
        normal += w.m_raycastInfo.m_contactNormalWS;
        ++touching;
    }
    if (touching < 3 || normal.length2() < 1e-6) return;
    normal.normalize();
    btVector3 along = gravity - normal * gravity.dot(normal);
    Push(rig, chassis, -along / chassis.getInvMass());
    btVector3 v = chassis.getLinearVelocity();
    chassis.setLinearVelocity(normal * v.dot(normal));
}

}  // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        const btCollisionObject* self = nullptr;
        const btCollisionObject* partner = nullptr;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (co == self || co == partner) return false;
            return ClosestRayResultCallback::needsCollision(proxy);
        }
    };
    Callback cb(from, to);
    cb.self = self;
    cb.partner = partner;
    cb.m_collisionFilterGroup = kGroupBody;
    cb.m_collisionFilterMask = kGroupScenery | kGroupBody;
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
}

// --- building

void PhysicsWorld::Impl::AddVehicle(BodyRec& body) {
    auto rig = std::make_unique<VehicleRig>();
    rig->body = &body;
    rig->truck = body.object->GetComponent<VehicleController>();
    rig->trailer = rig->truck ? nullptr : body.object->GetComponent<TrailerController>();
    if (!rig->truck && !rig->trailer) return;
    const std::vector<WheelSpec>& wheels = rig->truck ? rig->truck->wheels : rig->trailer->wheels;
    const SuspensionTuning& susp = rig->truck ? rig->truck->suspension : rig->trailer->suspension;
    float mass = MassOf(*body.body);
    // Bullet caps each spring's force in newtons: room for three times the vehicle's weight per wheel.
    float maxForce = std::max(1000.0f, mass * kGravity * 3.0f);
    rig->tuning = TuningFrom(susp, maxForce);
    rig->raycaster = std::make_unique<WheelRaycaster>(worldPtr);
    rig->raycaster->self = body.body.get();
    rig->vehicle = std::make_unique<btRaycastVehicle>(rig->tuning, body.body.get(), rig->raycaster.get());
    rig->vehicle->setCoordinateSystem(0, 1, 2);
    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    btVector3 com = ToBt(body.comSeen);
    float frontZ = -1e9f, rearSum = 0, driveRadiusSum = 0;
    int rearCount = 0, drivenCount = 0;
    for (const WheelSpec& w : wheels) {
        float radius = Clean(w.radius, 0.05f, 5.0f);
        float rest = Clean(w.suspensionRest, 0.02f, 5.0f);
        btWheelInfo& info =
            rig->vehicle->addWheel(ToBt(w.position) - com, down, axle, rest, radius, rig->tuning, w.steers);
        info.m_rollInfluence = Clean(susp.rollInfluence, 0, 1);
        rig->wheels.push_back({w.position, w.driven, w.steers, w.visual});
        if (w.steers) frontZ = std::max(frontZ, w.position.z);
        if (!w.steers) {
            rearSum += w.position.z;
            ++rearCount;
        }
        if (w.driven) {
            driveRadiusSum += radius;
            ++drivenCount;
        }
    }
    rig->roadWheels = static_cast<int>(wheels.size());
    if (frontZ > -1e8f && rearCount > 0)
        rig->wheelbase = std::max(1.0f, frontZ - rearSum / static_cast<float>(rearCount));
    if (drivenCount > 0) rig->driveRadius = driveRadiusSum / static_cast<float>(drivenCount);
    if (rig->trailer) {
        float legLength = Clean(rig->trailer->legLength, 0.1f, 5.0f);
        for (Vec3 leg : rig->trailer->legs) {
            btWheelInfo& info =
                rig->vehicle->addWheel(ToBt(leg) - com, down, axle, std::max(0.02f, legLength - kLegRadius),
                                       kLegRadius, rig->tuning, false);
            info.m_rollInfluence = Clean(susp.rollInfluence, 0, 1);
            rig->wheels.push_back({leg, false, false, {}});
        }
        rig->legLength = legLength;
    }
    VehicleRig* raw = rig.get();
    body.rig = std::move(rig);
    rigs.push_back(raw);
    if (body.inWorld) InsertRig(*raw);
}

void PhysicsWorld::Impl::RefreshWheelMounts(VehicleRig& rig) {
    btVector3 com = ToBt(rig.body->comSeen);
    for (int i = 0; i < rig.vehicle->getNumWheels(); ++i)
        rig.vehicle->getWheelInfo(i).m_chassisConnectionPointCS =
            ToBt(rig.wheels[static_cast<size_t>(i)].hardpoint) - com;
}

void PhysicsWorld::Impl::InsertRig(VehicleRig& rig) {
    if (rig.inWorld) return;
    world->addAction(rig.vehicle.get());
    rig.inWorld = true;
}

void PhysicsWorld::Impl::ExtractRig(VehicleRig& rig) {
    if (!rig.inWorld) return;
    world->removeAction(rig.vehicle.get());
    rig.inWorld = false;
}

// --- every step

void PhysicsWorld::Impl::UpdateRigs(float dt) {
    // Trucks first: a hitched trailer brakes with its truck.
    for (VehicleRig* rig : rigs)
        if (rig->inWorld && rig->truck) UpdateTruck(*rig, dt);
    for (VehicleRig* rig : rigs)
        if (rig->inWorld && rig->trailer) UpdateTrailer(*rig, dt);
}

namespace {

struct Pedals {
    float drive = 0;       // newtons at the driven wheels (negative backwards)
    float brakeDecel = 0;  // m/s^2 the brakes may take off
};

void TakePlayerInput(VehicleController& vc) {
    if (!vc.playerControlled) return;
    VehicleControls held = VehicleInput::Held();
    vc.throttle = held.throttle;
    vc.steer = held.steer;
    vc.brake = held.brake;
}

// The engine's pull at the wheels: torque through the drivetrain, softly capped near maxPushG of
// the truck's weight, so that a huge torque is a strong shove and not a launch.
float EnginePush(const VehicleController& vc, float driveRadius, float mass) {
    float raw = Clean(vc.engineTorque, 0, 1e9f) * Clean(vc.drivetrainRatio, 0, 1000) / driveRadius;
    float cap = std::max(0.05f, Clean(vc.maxPushG, 0, 10)) * kGravity * mass;
    return cap * std::tanh(raw / cap);
}

// Whether the engine's pull, against what the slope pulls (newtons along the heading), moves the
// rig the way the driver asks: until it does, a standing rig stays on its brakes (no rolling back
// on a hill start).
bool PullsAway(float drive, float slopePull) {
    return drive != 0 && (drive + slopePull) * drive > 0;
}

// The pedals travel towards what the driver holds. Throttle against the motion brakes; the engine
// fades out at the top speed and holds back with the throttle up; a stopped truck without throttle
// stays on its brakes until the throttle pulls it away (a bump or a landing does not let it roll off).
Pedals Decide(const VehicleController& vc, VehicleRig& rig, float push, float kmh, float slopePull,
              float dt) {
    rig.throttlePedal = handling::TravelThrottle(rig.throttlePedal, Clean(vc.throttle, -1, 1), dt);
    rig.brakePedal = handling::TravelBrake(rig.brakePedal, Clean(vc.brake, 0, 1), dt);
    const float throttle = rig.throttlePedal;
    const float topKmh = Clean(vc.topSpeed, 0, 2000);
    const float fullBrake = handling::BrakeDecel(kmh);
    Pedals p;
    float braking = rig.brakePedal * fullBrake;
    if (throttle >= handling::kIdlePedal) {
        if (kmh < -2)
            braking = std::max(braking, throttle * fullBrake);
        else
            p.drive = push * throttle * Limiter(kmh, topKmh);
    } else if (throttle <= -handling::kIdlePedal) {
        if (kmh > 2)
            braking = std::max(braking, -throttle * fullBrake);
        else
            p.drive = -push * -throttle * kReversePush * Limiter(-kmh, Clean(vc.reverseTopSpeed, 0, 200));
    }
    braking = std::max(braking, handling::EngineBrakeDecel(kmh, throttle));
    if (std::fabs(throttle) >= handling::kIdlePedal) {
        if (rig.parked && PullsAway(p.drive, slopePull)) rig.parked = false;
    } else if (std::fabs(kmh) < kHoldBelowKmh) {
        rig.parked = true;
    }
    if (rig.parked) braking = kParkingBrakeDecel;
    // Rolling downhill past the top speed, the engine holds back.
    if (kmh > topKmh + 1)
        braking = std::max(braking, std::min(0.5f, (kmh - topKmh - 1) / 20.0f) * kParkingBrakeDecel);
    if (braking > 0.01f) p.drive = 0;
    p.brakeDecel = braking;
    return p;
}

// Engine force to the driven wheels (all of them when none is marked), brakes to every wheel not
// pulling. Returns how many wheels touch the ground.
int ApplyPedals(btRaycastVehicle& car, const VehicleRig& rig, Pedals p, float mass, float dt) {
    int driven = 0;
    for (int i = 0; i < rig.roadWheels; ++i) driven += rig.wheels[static_cast<size_t>(i)].driven ? 1 : 0;
    int pulling = driven == 0 ? rig.roadWheels : driven;
    float perWheelBrake = p.brakeDecel * mass / static_cast<float>(std::max(1, rig.roadWheels)) * dt;
    int onGround = 0;
    for (int i = 0; i < rig.roadWheels; ++i) {
        bool pulls = driven == 0 || rig.wheels[static_cast<size_t>(i)].driven;
        float force = pulls ? p.drive / static_cast<float>(std::max(1, pulling)) : 0.0f;
        car.applyEngineForce(force, i);
        car.setBrake(force != 0 ? 0.0f : perWheelBrake, i);
        onGround += car.getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
    }
    return onGround;
}

// Less lock the faster the truck goes, and the wheels turned at a rate that falls with speed; let
// go, they come back to the centre. The same for every way of steering.
void Steer(VehicleRig& rig, const VehicleController& vc, float speed, float dt) {
    float lock = handling::SteerLock(vc.maxSteerDegrees, rig.wheelbase, speed);
    const float low = Clean(vc.steerLow, -1, 1), high = std::max(low, Clean(vc.steerHigh, -1, 1));
    float target = std::clamp(Clean(vc.steer, -1, 1), low, high) * lock;
    rig.steerAngle = handling::TurnWheels(rig.steerAngle, target, speed, dt);
    for (int i = 0; i < rig.roadWheels; ++i)
        if (rig.wheels[static_cast<size_t>(i)].steers) rig.vehicle->setSteeringValue(rig.steerAngle, i);
}

}  // namespace

// The mass the truck pulls along: its hitched trailer's.
float PhysicsWorld::Impl::TowedMass(const VehicleRig& truckRig) const {
    for (const VehicleRig* rig : rigs)
        if (rig->hitch && rig->tractorBody == truckRig.body) return MassOf(*rig->body->body);
    return 0.0f;
}

void PhysicsWorld::Impl::UpdateTruck(VehicleRig& rig, float dt) {
    VehicleController& vc = *rig.truck;
    TakePlayerInput(vc);
    btRigidBody& chassis = *rig.body->body;
    btRaycastVehicle& car = *rig.vehicle;
    float mass = MassOf(chassis);
    btVector3 forward = car.getForwardVector();
    float speed = static_cast<float>(chassis.getLinearVelocity().dot(forward));
    float kmh = speed * 3.6f;
    float slopePull = static_cast<float>(gravityVec.dot(forward)) * (mass + TowedMass(rig));

    Pedals pedals = Decide(vc, rig, EnginePush(vc, rig.driveRadius, mass), kmh, slopePull, dt);
    rig.holding = rig.parked || (rig.brakePedal >= 0.99f && std::fabs(kmh) < kHoldBelowKmh);
    rig.brakeDecel = pedals.brakeDecel;
    int onGround = ApplyPedals(car, rig, pedals, mass, dt);

    // Rolling resistance and air.
    rig.pushed = btVector3(0, 0, 0);
    float resist = kRollingResistance * mass * kGravity * std::clamp(speed / 0.5f, -1.0f, 1.0f) +
                   kAirDragTruck * speed * std::fabs(speed);
    if (onGround > 0) Push(rig, chassis, -forward * resist);
    if (rig.holding) HoldStill(rig, chassis, car, rig.roadWheels, gravityVec);

    Steer(rig, vc, speed, dt);
    vc.SetReadouts(kmh, onGround, rig.steerAngle * kRadToDeg);
}

void PhysicsWorld::Impl::SetLegs(VehicleRig& rig, bool down) {
    if (rig.legsDown == down) return;
    rig.legsDown = down;
    for (int i = rig.roadWheels; i < rig.vehicle->getNumWheels(); ++i) {
        btWheelInfo& w = rig.vehicle->getWheelInfo(i);
        // Raised legs keep a stub of a ray that never reaches the ground and carry nothing.
        w.m_suspensionRestLength1 = down ? std::max(0.02f, rig.legLength - kLegRadius) : 0.01f;
        w.m_wheelsRadius = down ? kLegRadius : 0.01f;
        w.m_maxSuspensionForce = down ? rig.tuning.m_maxSuspensionForce : 0.0f;
        w.m_frictionSlip = down ? rig.tuning.m_frictionSlip : 0.0f;
    }
}

void PhysicsWorld::Impl::UpdateTrailer(VehicleRig& rig, float dt) {
    bool hitched = rig.hitch != nullptr;
    SetLegs(rig, !hitched);
    btRigidBody& chassis = *rig.body->body;
    btRaycastVehicle& cart = *rig.vehicle;
    float mass = MassOf(chassis);
    // Unhitched, the parking brake holds it; hitched, it brakes as hard as its truck.
    float braking = kParkingBrakeDecel;
    if (hitched) braking = rig.tractorBody && rig.tractorBody->rig ? rig.tractorBody->rig->brakeDecel : 0.0f;
    int wheels = cart.getNumWheels();
    float perWheelBrake = braking * mass / static_cast<float>(std::max(1, wheels)) * dt;
    for (int i = 0; i < wheels; ++i) {
        cart.applyEngineForce(0, i);
        cart.setBrake(perWheelBrake, i);
    }
    btVector3 forward = cart.getForwardVector();
    float speed = static_cast<float>(chassis.getLinearVelocity().dot(forward));
    rig.pushed = btVector3(0, 0, 0);
    Push(rig, chassis, -forward * (kAirDragTrailer * speed * std::fabs(speed)));
    bool tractorHolds = hitched && rig.tractorBody && rig.tractorBody->rig && rig.tractorBody->rig->holding;
    rig.holding = hitched ? tractorHolds : std::fabs(speed) * 3.6f < kHoldBelowKmh;
    if (rig.holding) HoldStill(rig, chassis, cart, wheels, gravityVec);
    if (hitched) UpdateHitchPull(rig, dt);
}

// --- drawing

void PhysicsWorld::Impl::WriteWheelVisuals() {
    for (VehicleRig* rig : rigs) {
        if (!rig->inWorld) continue;
        for (int i = 0; i < rig->roadWheels; ++i) {
            GameObject* wheel = rig->wheels[static_cast<size_t>(i)].visual.get();
            if (!wheel) continue;
            const btWheelInfo& info = rig->vehicle->getWheelInfo(i);
            Vec3 local = rig->wheels[static_cast<size_t>(i)].hardpoint -
                         Vec3{0, static_cast<float>(info.m_raycastInfo.m_suspensionLength), 0};
            Quat turn = Quat::AngleAxis(static_cast<float>(info.m_steering) * kRadToDeg, Vec3::Up()) *
                        Quat::AngleAxis(std::fmod(static_cast<float>(info.m_rotation) * kRadToDeg, 360.0f),
                                        Vec3::Right());
            if (wheel->parent() == rig->body->object) {
                wheel->transform().SetLocalPosition(local);
                wheel->transform().SetLocalRotation(turn);
            } else {
                Transform& car = rig->body->object->transform();
                wheel->transform().SetPosition(car.TransformPoint(local));
                wheel->transform().SetRotation(car.rotation() * turn);
            }
        }
    }
}

}  // namespace hg
