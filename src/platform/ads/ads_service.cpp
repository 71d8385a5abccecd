#include "platform/ads/simulated_ads.h"
#include "platform/core/services.h"

namespace hg {

namespace {

// The advertising networks of one run: the simulation, driven at frame boundaries.
class AdNetworkService final : public Subsystem, public AdNetworkProvider {
  public:
    explicit AdNetworkService(Engine& engine) : ads_(engine) {}

    void OnFrameBegin() override { ads_.DeliverDue(); }
    AdNetworks Networks() override { return ads_.Networks(); }
    SimulatedAds& simulation() { return ads_; }

  private:
    SimulatedAds ads_;
};

}  // namespace

std::unique_ptr<Subsystem> InstallAdNetworks(Engine& engine) {
    if (engine.FindSlot<SimulatedAds>()) return nullptr;
    AdNetworkService& service = engine.Own(std::make_unique<AdNetworkService>(engine));
    engine.Publish<AdNetworkProvider>(service);
    engine.Publish(service.simulation());
    return nullptr;
}

SimulatedAds* SimulatedAdsFor(Engine& engine) {
    return engine.FindSlot<SimulatedAds>();
}

}  // namespace hg
