#pragma once
// Physics components. The physics world (on Bullet) drives them; events are collected during the
// step and delivered after it, in a fixed order.
//
// Who a body is: a Rigidbody makes its object a moving body; every BoxCollider on that object or on
// its children (down to the next Rigidbody) is part of that body. A BoxCollider with no Rigidbody
// above it is fixed scenery. A Terrain is fixed ground.
//
// Triggers (BoxCollider with isTrigger) notice moving bodies only: a fixed zone never fires for the
// ground, for scenery or for another zone. A trigger that rides on a body (an attach point) also
// notices the triggers of other bodies.
//
// Notifications go to the scripts on the collider's object and, when that collider belongs to a
// body, to the scripts on the body's object. A collider that is switched off, deactivated or
// destroyed leaves its volumes silently: no exit is reported, and nothing fires for it again until
// it is back.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/json.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace hg {

class Rigidbody;

class Collider : public Component {
  public:
    // A switched-off collider neither collides nor fires triggers.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on) {
        if (on != enabled_) {
            enabled_ = on;
            ++version_;
        }
    }
    bool isTrigger = false;
    // Surface grip; a body takes the grip of its first collider.
    float friction = 0.7f;
    float restitution = 0.0f;
    uint32_t version() const { return version_; }
    // The body this collider is part of, or null for scenery.
    Rigidbody* attachedRigidbody() const;

  private:
    bool enabled_ = true;
    uint32_t version_ = 0;
};

class BoxCollider : public Collider {
  public:
    BoxCollider() = default;
    BoxCollider(Vec3 sz, bool trigger, Vec3 c = {}) : center(c), size(sz) { isTrigger = trigger; }
    std::string_view TypeName() const override { return "BoxCollider"; }
    void Describe(Json& j) const override { j.Begin().Field("enabled", enabled()).End(); }
    // In the object's frame, scaled with the object. The world reads them when it builds the shape
    // and again whenever they change.
    Vec3 center{};
    Vec3 size{1, 1, 1};
};

// Heightfield ground: heights[z * resolution + x], spacing `size.x / (resolution - 1)`.
class Terrain : public Component {
  public:
    std::string_view TypeName() const override { return "Terrain"; }
    int resolution = 0;
    // Metres above the object's y. Read once, when the ground is built.
    std::vector<float> heights;
    // The terrain data's extents: x, max height, z. The object's position is its corner at min x, z.
    Vec3 size{};
    // Whether the renderer draws this tile (the terrain switch turns it off and on).
    bool drawHeightmap = true;
    float friction = 0.9f;
    // Height of the ground at a world position (bilinear), relative to the object's y.
    float SampleHeight(float worldX, float worldZ) const;
};

class Rigidbody : public Component {
  public:
    std::string_view TypeName() const override { return "Rigidbody"; }
    // Kilograms; ignored for kinematic bodies.
    float mass = 1.0f;
    // A kinematic body is moved by its scripts (through its transform) and pushes others.
    bool isKinematic = false;
    bool useGravity = true;
    // Fraction of speed lost per second to air (linear) and to spin (angular).
    float drag = 0.0f;
    float angularDrag = 0.05f;
    // Centre of mass in the object's frame (a low centre keeps vehicles on their wheels).
    Vec3 centerOfMass{};
    // World velocities, written after every step; a script may write `velocity` to set it.
    Vec3 velocity{};
    Vec3 angularVelocity{};
    // Puts the body at a world pose, at rest.
    void Teleport(Vec3 position, Quat rotation);
    // Set by Teleport; the physics world consumes it.
    bool teleportPending = false;
};

struct Collision {
    // The object hit: the body's object for a body, the collider's object for scenery, the ground's
    // object for a terrain.
    GameObject* gameObject = nullptr;
    // The collider hit; null for a terrain.
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    // Where the two first touched, and how fast they were closing then.
    Vec3 point{};
    Vec3 relativeVelocity{};
};

// A rectangle on the user-interface layer (reference pixels, centred on the object's position,
// scaled with the object).
class Collider2D : public Component {
  public:
    std::string_view TypeName() const override { return "Collider2D"; }
    Vec2 size{100, 100};
    bool isTrigger = false;
    bool enabled = true;
};

// Puts an object at a world position with a heading (degrees about the vertical), at rest. A truck
// takes its hitched trailer along, lined up behind it; bodies resting on a moved body (cargo) keep
// their place on it.
void TeleportObject(GameObject& object, Vec3 position, float yawDegrees);

}  // namespace hg
