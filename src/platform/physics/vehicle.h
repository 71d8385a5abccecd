#pragma once
// The vehicle controller: trucks and trailers on ray-cast wheels (Bullet's raycast vehicle, behind
// the physics world). A truck object carries a Rigidbody, its BoxColliders and a VehicleController;
// a trailer carries a Rigidbody, BoxColliders and a TrailerController. Attach points are trigger
// volumes with a TrailerAttachPoint; when the truck's meets the trailer's, the trailer is hitched.
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace hg {

class Collider;
class Engine;

// How the player steers; a setting of the whole run (of the current engine) (the menu sets it, the level
// screen reads it).
enum class SteeringMethod { Buttons, Tilt, Wheel, Joystick };
// "buttons", "tilt", "wheel", "joystick".
std::string_view SteeringMethodName(SteeringMethod method);

struct VehicleSettings {
    static SteeringMethod steering();
    static void SetSteering(SteeringMethod method);
    // Back to touch-screen buttons, as a new engine starts.
    static void Reset();
    // Whether the device has a tilt sensor (the front end says; without one, none).
    static bool hasTiltSensor();
    static void SetTiltSensor(bool present);
};

struct VehicleControls {
    float throttle = 0;  // -1 full reverse .. 1 full ahead
    float steer = 0;     // -1 left .. 1 right
    float brake = 0;     // 0 .. 1 (negative reads as 0)
};

// What the player holds: the scenario's `drive` command and the desktop keys write it; it is held
// from the next frame on, until the next Set. Each engine holds inputs of its own.
struct VehicleInput {
    static void Set(float throttle, float steer, float brake);
    static VehicleControls Held();
    // The frame boundary (the physics service calls it): what was Set becomes held.
    static void BeginFrame();
    static void BeginFrame(Engine& engine);
    // Nothing held or set (a new engine starts so).
    static void Reset();
};

// One wheel: where its suspension is fixed on the vehicle, in the vehicle object's frame.
struct WheelSpec {
    Vec3 position{};
    float radius = 0.55f;
    // Length of the spring at rest, from the fixing point down to the wheel centre.
    float suspensionRest = 0.45f;
    bool steers = false;
    bool driven = false;
    // The drawn wheel (a child of the vehicle), moved along with the suspension and spun.
    ObjRef visual;
};

// Springs and grip, per unit of the vehicle's mass (the controller scales them with it).
struct SuspensionTuning {
    float stiffness = 24.0f;
    float compressionDamping = 2.6f;
    float relaxationDamping = 3.4f;
    float maxTravelCm = 35.0f;
    float grip = 2.4f;
    // How much of the side forces tips the body over (0 none, 1 all).
    float rollInfluence = 0.12f;
};

class TrailerController;

// Drives a truck. The engine figures are the controller's own units: `engineTorque` is the engine's
// torque in newton metres, brought to the driven wheels through a fixed drivetrain ratio, and the
// push it gives is capped softly near `maxPushG` times the truck's weight, so huge values give a
// strong shove rather than a launch; `topSpeed` is in km/h, where the engine stops pulling.
// Stopped with no throttle, the truck holds itself on its brakes until the throttle is used.
class VehicleController : public Behaviour {
  public:
    VehicleController() : Behaviour(kNone) {}

    float engineTorque = 650;
    float topSpeed = 80;
    // The truck's own figures as it was spawned (from the vehicle table).
    float baseTorque = 650;
    float baseTopSpeed = 80;

    // Driver inputs; the player's vehicle takes them from VehicleInput every step.
    float throttle = 0, steer = 0, brake = 0;
    bool playerControlled = true;
    // The range of `steer` the wheels follow; a driving aid narrows it (the jackknife assist).
    float steerLow = -1, steerHigh = 1;

    // Read when the truck's body is built (at its first physics step).
    std::vector<WheelSpec> wheels;
    SuspensionTuning suspension;
    float drivetrainRatio = 20.0f;
    float maxPushG = 0.9f;
    float maxSteerDegrees = 35.0f;
    float reverseTopSpeed = 18.0f;

    // Read-outs, refreshed every step.
    float speedKmh() const { return speedKmh_; }
    int wheelsOnGround() const { return wheelsOnGround_; }
    float steeringDegrees() const { return steeringDegrees_; }
    // The trailer hitched to this truck, or null.
    TrailerController* trailer() const;

    // Internal: the rig writes its read-outs here.
    void SetReadouts(float speedKmh, int onGround, float steeringDeg) {
        speedKmh_ = speedKmh;
        wheelsOnGround_ = onGround;
        steeringDegrees_ = steeringDeg;
    }
    void SetTrailer(TrailerController* t);

  private:
    float speedKmh_ = 0;
    int wheelsOnGround_ = 0;
    float steeringDegrees_ = 0;
    Ref<TrailerController> trailer_;
};

// A trailer: its own free-rolling wheels, and parking legs that hold it still until it is hitched.
class TrailerController : public Behaviour {
  public:
    TrailerController() : Behaviour(kNone) {}

    // Read when the trailer's body is built (at its first physics step).
    std::vector<WheelSpec> wheels;
    // Where the parking legs stand, in the trailer's frame (their foot is `legLength` below).
    std::vector<Vec3> legs;
    float legLength = 0.9f;
    SuspensionTuning suspension;
    // The drawn legs, hidden when the trailer is hitched.
    ObjRef legStand;

    // "AttachTrailer" with the truck's object: hitch to that truck.
    bool OnRequest(std::string_view request, GameObject* argument) override;

    // Joins this trailer to the truck at the two attach points. Refused (false) when the points
    // are too far apart or either body is missing.
    bool Attach(VehicleController& truck);
    // Lets go: the legs come down and the brakes hold the trailer.
    void Detach();
    bool hitched() const { return tractor() != nullptr; }
    VehicleController* tractor() const { return tractor_.get(); }

    // Internal: the world reports a hitch it made or dropped.
    void SetTractor(VehicleController* t) { tractor_ = t; }

    static constexpr float kMaxHitchGap = 2.5f;

  private:
    Ref<VehicleController> tractor_;
};

// An attach point: the truck's fifth wheel or the trailer's kingpin. A trigger BoxCollider on the
// same object marks its volume.
class TrailerAttachPoint : public Behaviour {
  public:
    TrailerAttachPoint() : Behaviour(kNone) {}

    // The parking legs of the trailer this point belongs to (empty where there are none).
    ObjRef LegStand;
    // The level screen's controller, found when hitching (set by the game's hitch effects).
    ObjRef Playui;

    // The game's hitch-time effects replace the plain hitch when set: called when a collider
    // enters this attach point's volume.
    std::function<void(TrailerAttachPoint& self, Collider& entering)> onAttachPointEntered;

    void OnTriggerEnter(Collider& other) override;

    // The plain hitch: when the entering collider is another attach point and a truck owns it,
    // ask this point's root to "AttachTrailer" with that truck.
    void HitchWith(Collider& entering);
    // The truck owning an attach point's object (on it or above), or null.
    static VehicleController* VehicleOf(const GameObject& object);
};

// The vehicle the player drives: the first live player-controlled VehicleController, or null.
VehicleController* ActivePlayerVehicle(const Engine& engine);
VehicleController* ActivePlayerVehicle();

}  // namespace hg
