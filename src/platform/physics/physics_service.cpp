/*
 * Ties a physics world to an engine's frame loop: fixed steps simulate, frame updates run the 2D
 * triggers and wheel visuals, and object and component notifications keep the world's records
 * current. InstallPhysics reuses a service the engine already has, so a second install shares the
 * same world. A new one is published and then told of the components that exist.
 */
#include "platform/core/services.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/vehicle.h"

namespace hg {

namespace {

// The physics of one run: the world, driven by the frame loop.
class PhysicsService final : public Subsystem {
  public:
    explicit PhysicsService(Engine& engine) : engine_(engine), world_(engine) {}

    // Components made before the service existed.
    void TrackExisting() {
        for (GameObject* o : engine_.AllObjects())
            for (auto& c : o->components()) world_.Track(*c);
    }

    PhysicsWorld& world() { return world_; }
    void OnFrameBegin() override { VehicleInput::BeginFrame(engine_); }
    void OnFixedStep(float dt) override { world_.Step(dt); }
    void OnFrameUpdate() override {
        world_.Step2D();
        world_.UpdateWheelVisuals();
    }
    void OnObjectDestroyed(GameObject& object) override { world_.Forget(object); }
    void OnComponentAdded(Component& component) override { world_.Track(component); }
    void OnSceneUnloaded() override { world_.ResetIfEmpty(); }

  private:
    Engine& engine_;
    PhysicsWorld world_;
};

}  // namespace

std::unique_ptr<Subsystem> InstallPhysics(Engine& engine) {
    PhysicsService* service = engine.FindSlot<PhysicsService>();
    if (!service) {
        service = &engine.Own(std::make_unique<PhysicsService>(engine));
        engine.Publish(service->world());
        // Must not run for a reused service: Track does not look for duplicates.
        service->TrackExisting();
    }
    return std::make_unique<ServiceHandle>(*service);
}

}  // namespace hg
