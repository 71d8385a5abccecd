#pragma once
// The platform services that one run of the app installs into its engine. The engine owns each from
// then on and drops it after its objects; installing twice keeps the first. Each returns a handle
// that reaches the service (a caller may drive it by hand, as the benchmarks do); dropping the
// handle leaves the service in the engine.
#include <memory>

#include "platform/core/engine.h"

namespace hg {

// A subsystem that only passes each call on to one that its engine owns.
class ServiceHandle final : public Subsystem {
  public:
    explicit ServiceHandle(Subsystem& service) : service_(service) {}
    void OnFrameBegin() override { service_.OnFrameBegin(); }
    void OnFixedStep(float dt) override { service_.OnFixedStep(dt); }
    void OnFrameUpdate() override { service_.OnFrameUpdate(); }
    void OnFrameEnd() override { service_.OnFrameEnd(); }
    void OnObjectDestroyed(GameObject& o) override { service_.OnObjectDestroyed(o); }
    void OnComponentAdded(Component& c) override { service_.OnComponentAdded(c); }
    void OnSceneUnloaded() override { service_.OnSceneUnloaded(); }

  private:
    Subsystem& service_;
};

std::unique_ptr<Subsystem> InstallTweening(Engine& engine);
std::unique_ptr<Subsystem> InstallPhysics(Engine& engine);
std::unique_ptr<Subsystem> InstallAdNetworks(Engine& engine);

}  // namespace hg
