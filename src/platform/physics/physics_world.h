#pragma once
// The physics world of one engine: mirrors the physics components into Bullet, steps it at the
// engine's fixed step and hands the trigger and contact notifications to the scripts afterwards.
// Bullet stays behind this header (see physics_world_impl.h).
#include <cstddef>
#include <memory>

#include "platform/core/math.h"

namespace hg {

class Engine;
class GameObject;
class Component;

struct RaycastHit {
    GameObject* gameObject = nullptr;
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
};

struct PhysicsCounts {
    size_t bodies = 0, triggers = 0, scenery = 0, grounds = 0, vehicles = 0, colliders2d = 0;
};

class PhysicsWorld {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of an engine, or null when the engine has none.
    static PhysicsWorld* Of(const Engine& engine);

    // One fixed step: scripts' changes in, simulate, poses out, notifications to the scripts.
    void Step(float dt);
    // The user-interface layer's 2D triggers, once a frame.
    void Step2D();
    // Wheels of the vehicles follow their suspension and spin (drawing only), once a frame.
    void UpdateWheelVisuals();

    // Registration, driven by the engine's notifications.
    void Track(Component& component);
    void Forget(GameObject& object);
    // After a screen change: when nothing is left, start afresh so every visit runs alike.
    void ResetIfEmpty();

    // Puts a body (and what it carries) at a pose at once, at rest.
    void Teleport(GameObject& object, Vec3 position, Quat rotation);

    // The nearest solid hit along a ray (triggers are not hit).
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit);

    Vec3 gravity() const;
    void SetGravity(Vec3 g);
    PhysicsCounts counts() const;
    Engine& engine() const;

    class Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace hg
