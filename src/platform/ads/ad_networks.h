#pragma once
// The three advertising networks as the game sees them. Each network is an interface; the platform
// installs an implementation (a simulation today, a real SDK adapter on a device) and the game reaches
// it only through AdNetworksFor(engine). Every query answers yes or no; no other call returns data.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hg {

class Engine;
class RewardedVideoAd;

// --- notifications

// Arguments of a notification that carries nothing.
struct AdEventArgs {};

struct AdFailedToLoadEventArgs {
    std::string message;
};

// What a rewarded video pays: a type ("coins") and an amount.
struct AdReward {
    std::string type;
    double amount = 0;
};

// A subscribable list of handlers; Add returns a token that Remove takes.
template <class Args>
class AdNotification {
  public:
    using Handler = std::function<void(RewardedVideoAd& sender, const Args& args)>;

    uint32_t Add(Handler handler) {
        handlers_.emplace_back(++lastToken_, std::move(handler));
        return lastToken_;
    }
    void Remove(uint32_t token) {
        std::erase_if(handlers_, [&](const auto& h) { return h.first == token; });
    }
    size_t size() const { return handlers_.size(); }

    // Calls every handler in the order added; a handler may add or remove handlers meanwhile.
    void Raise(RewardedVideoAd& sender, const Args& args) const {
        auto snapshot = handlers_;
        for (auto& [token, handler] : snapshot)
            if (handler) handler(sender, args);
    }

  private:
    std::vector<std::pair<uint32_t, Handler>> handlers_;
    uint32_t lastToken_ = 0;
};

// --- PrimaryAdNetwork

enum class AdSize { Standard, Smart };
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomRight };

class BannerView {
  public:
    virtual ~BannerView() = default;
    // Loads with a default request (no targeting, no extras).
    virtual void Load() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
};

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    // Loads with a default request.
    virtual void Load() = 0;
    virtual bool IsLoaded() = 0;
    virtual void Show() = 0;
};

// The network's one shared rewarded-video service.
class RewardedVideoAd {
  public:
    virtual ~RewardedVideoAd() = default;
    // Loads with a default request for the ad unit.
    virtual void Load(const std::string& adUnitId) = 0;
    virtual bool IsLoaded() = 0;
    virtual void Show() = 0;

    AdNotification<AdEventArgs> OnAdLoaded;
    AdNotification<AdFailedToLoadEventArgs> OnAdFailedToLoad;
    AdNotification<AdEventArgs> OnAdOpening;
    AdNotification<AdEventArgs> OnAdStarted;
    AdNotification<AdReward> OnAdRewarded;
    AdNotification<AdEventArgs> OnAdClosed;
    AdNotification<AdEventArgs> OnAdLeavingApplication;
};

class PrimaryAdNetwork {
  public:
    virtual ~PrimaryAdNetwork() = default;
    // With the application identifier that the network issues to the publisher.
    virtual void Initialize(const std::string& appId) = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<RewardedVideoAd> RewardedVideo() = 0;
};

// --- VideoAdNetwork

// The outcome of a video shown with a callback.
enum class ShowResult : int32_t { Failed = 0, Skipped = 1, Finished = 2 };

class VideoAdNetwork {
  public:
    using ShowCallback = std::function<void(ShowResult)>;
    virtual ~VideoAdNetwork() = default;
    virtual bool IsInitialized() = 0;
    virtual void Initialize(const std::string& gameId) = 0;
    // The default placement.
    virtual bool IsReady() = 0;
    virtual bool IsReady(const std::string& placement) = 0;
    // Shows the default placement; no outcome is reported.
    virtual void Show() = 0;
    virtual void Show(const std::string& placement, ShowCallback onResult) = 0;
};

// The placement name of the video network's rewarded video.
inline constexpr std::string_view kRewardedVideoPlacement = "rewardedVideo";

// --- CachedAdNetwork

// The game uses one location of the network, its home screen.
enum class CachedAdLocation { HomeScreen };

class CachedAdNetwork {
  public:
    virtual ~CachedAdNetwork() = default;
    virtual void CacheInterstitial(CachedAdLocation location) = 0;
    virtual bool HasInterstitial(CachedAdLocation location) = 0;
    virtual void ShowInterstitial(CachedAdLocation location) = 0;
    virtual void CacheRewardedVideo(CachedAdLocation location) = 0;
};

// --- where the game finds them

struct AdNetworks {
    PrimaryAdNetwork& primary;
    VideoAdNetwork& video;
    CachedAdNetwork& cached;
};

// Implemented by the platform service that provides the networks of a run.
class AdNetworkProvider {
  public:
    virtual ~AdNetworkProvider() = default;
    virtual AdNetworks Networks() = 0;
};

// The networks installed in this engine; inert networks (never ready, silent) when none are.
AdNetworks AdNetworksFor(Engine& engine);

}  // namespace hg
