#include "platform/core/services.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/vehicle.h"

namespace hg {

namespace {

// The physics of one run: the world, driven by the frame loop.
class PhysicsService final : public Subsystem {
  public:
    explicit PhysicsService(Engine& engine) : engine_(engine), world_(engine) {
        engine.AddSubsystem(this);
        // Components made before the service existed.
        for (GameObject* o : engine.AllObjects())
            for (auto& c : o->components()) world_.Track(*c);
    }
    ~PhysicsService() override {
        // The app may end the engine first; only a live engine still lists this service.
        if (Engine::HasCurrent() && &Engine::Current() == &engine_) engine_.RemoveSubsystem(this);
    }

    void OnFrameBegin() override { VehicleInput::BeginFrame(); }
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
    // The steering method and the held inputs last for one run of the app.
    VehicleSettings::Reset();
    VehicleInput::Reset();
    return std::make_unique<PhysicsService>(engine);
}

}  // namespace hg
