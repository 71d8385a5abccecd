/*
 * Picks the advertising networks a caller gets for an engine. AdNetworksFor looks for a published
 * AdNetworkProvider on each call and passes on its networks; without one it returns do-nothing
 * objects, so callers need no null checks. Those objects ignore requests and answer false to
 * queries, so no caller may wait for a notification or a show result to arrive from them.
 */
#include "platform/ads/ad_networks.h"

#include "platform/core/engine.h"

namespace hg {

namespace {

// Stand-ins for a run without advertising: nothing is ever ready and nothing is reported.
class InertBanner final : public BannerView {
  public:
    void Load() override {}
    void Show() override {}
    void Hide() override {}
    void Destroy() override {}
};

class InertInterstitial final : public InterstitialAd {
  public:
    void Load() override {}
    bool IsLoaded() override { return false; }
    void Show() override {}
};

class InertRewardedVideo final : public RewardedVideoAd {
  public:
    void Load(const std::string&) override {}
    bool IsLoaded() override { return false; }
    void Show() override {}
};

class InertPrimary final : public PrimaryAdNetwork {
  public:
    void Initialize(const std::string&) override {}
    std::shared_ptr<BannerView> CreateBanner(const std::string&, AdSize, AdPosition) override {
        return std::make_shared<InertBanner>();
    }
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string&) override {
        return std::make_shared<InertInterstitial>();
    }
    std::shared_ptr<RewardedVideoAd> RewardedVideo() override { return rewarded_; }

  private:
    // One object for the network's lifetime, so handlers added through one RewardedVideo() call
    // can be removed through a later one.
    std::shared_ptr<InertRewardedVideo> rewarded_ = std::make_shared<InertRewardedVideo>();
};

class InertVideo final : public VideoAdNetwork {
  public:
    bool IsInitialized() override { return false; }
    void Initialize(const std::string&) override {}
    bool IsReady() override { return false; }
    bool IsReady(const std::string&) override { return false; }
    void Show() override {}
    // The callback is dropped without being called, not even with ShowResult::Failed.
    void Show(const std::string&, ShowCallback) override {}
};

class InertCached final : public CachedAdNetwork {
  public:
    void CacheInterstitial(CachedAdLocation) override {}
    bool HasInterstitial(CachedAdLocation) override { return false; }
    void ShowInterstitial(CachedAdLocation) override {}
    void CacheRewardedVideo(CachedAdLocation) override {}
};

AdNetworks InertNetworks() {
    // Function-local statics are built on first use and live until the program ends, so the
    // references in the returned AdNetworks stay valid; engines without a provider share them.
    static InertPrimary primary;
    static InertVideo video;
    static InertCached cached;
    return {primary, video, cached};
}

}  // namespace

AdNetworks AdNetworksFor(Engine& engine) {
    if (auto* provider = engine.FindSlot<AdNetworkProvider>()) return provider->Networks();
    return InertNetworks();
}

}  // namespace hg
