#pragma once
// Physics components. The physics world (on Bullet) drives them; events are collected during the
// step and delivered after it, in a fixed order.
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/math.h"
#include "platform/object.h"

namespace hg {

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
    uint32_t version() const { return version_; }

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
    Vec3 center{};
    Vec3 size{1, 1, 1};
};

// Heightfield ground: heights[z * resolution + x], spacing `size.x / (resolution - 1)`.
class Terrain : public Component {
public:
    std::string_view TypeName() const override { return "Terrain"; }
    int resolution = 0;
    std::vector<float> heights;
    // The terrain data's extents: x, max height, z. The object's position is its corner at min x, z.
    Vec3 size{};
    // Whether the renderer draws this tile (the terrain switch turns it off and on).
    bool drawHeightmap = true;
    // Height of the ground at a world position (bilinear), relative to the object's y.
    float SampleHeight(float worldX, float worldZ) const;
};

class Rigidbody : public Component {
public:
    std::string_view TypeName() const override { return "Rigidbody"; }
    float mass = 1.0f;
    bool isKinematic = false;
    Vec3 velocity{};
    Vec3 angularVelocity{};
    // Puts the body at a world pose, at rest.
    void Teleport(Vec3 position, Quat rotation);
    // Set by Teleport; the physics world consumes it.
    bool teleportPending = false;
};

struct Collision {
    GameObject* gameObject = nullptr;
    Collider* collider = nullptr;
};

// A rectangle on the user-interface layer (reference pixels, centred on the object's position).
class Collider2D : public Component {
public:
    std::string_view TypeName() const override { return "Collider2D"; }
    Vec2 size{100, 100};
    bool isTrigger = false;
    bool enabled = true;
};

}  // namespace hg
