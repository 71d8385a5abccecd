/*
 * Puts the simulated networks into an engine and drives their delayed answers from its frames.
 * InstallAdNetworks publishes the service as the provider AdNetworksFor looks up, and its
 * simulation for SimulatedAdsFor, which therefore finds nothing before installation.
 */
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
    AdNetworkService* service = engine.FindSlot<AdNetworkService>();
    // A repeated install reuses the service it finds, keeping its settings and open
    // advertisements, and only makes another handle.
    if (!service) {
        service = &engine.Own(std::make_unique<AdNetworkService>(engine));
        engine.Publish<AdNetworkProvider>(*service);
        engine.Publish(service->simulation());
    }
    return std::make_unique<ServiceHandle>(*service);
}

SimulatedAds* SimulatedAdsFor(Engine& engine) {
    return engine.FindSlot<SimulatedAds>();
}

}  // namespace hg
