#include "platform/ads/simulated_ads.h"
#include "platform/core/services.h"

namespace hg {

namespace {

// The advertising networks of one run: the simulation, driven at frame boundaries.
class AdNetworkService final : public Subsystem, public AdNetworkProvider {
  public:
    explicit AdNetworkService(Engine& engine) : engine_(engine), ads_(engine) { engine.AddSubsystem(this); }
    ~AdNetworkService() override {
        // The app may end the engine first; only a live engine still lists this service.
        if (Engine::HasCurrent() && &Engine::Current() == &engine_) engine_.RemoveSubsystem(this);
    }

    void OnFrameBegin() override { ads_.DeliverDue(); }
    AdNetworks Networks() override { return ads_.Networks(); }
    SimulatedAds& simulation() { return ads_; }

  private:
    Engine& engine_;
    SimulatedAds ads_;
};

}  // namespace

std::unique_ptr<Subsystem> InstallAdNetworks(Engine& engine) {
    return std::make_unique<AdNetworkService>(engine);
}

SimulatedAds* SimulatedAdsFor(Engine& engine) {
    for (Subsystem* s : engine.subsystems())
        if (auto* service = dynamic_cast<AdNetworkService*>(s)) return &service->simulation();
    return nullptr;
}

}  // namespace hg
