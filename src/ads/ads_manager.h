#pragma once
// The game's single advertising controller: sets up the three networks and the banners, and decides
// which network's full-screen advertisement each occasion shows (a fallback chain, four rotations
// driven by counters, a few short chains) and which rewarded video the free-coins offer plays.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads/ad_networks.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace hg {

class AdsManager : public Behaviour {
  public:
    enum class BannerSize : int32_t { Smart = 0, Simple = 1 };
    enum class BannerAt : int32_t { Top = 0, Bottom = 1 };
    enum class BannerSize2 : int32_t { Smart = 0, Simple = 1 };
    enum class BannerAt2 : int32_t { Top = 0, Bottom = 1 };

    // Settings start from the game's configuration.
    AdsManager();

    // The live controller, created (and set up) first when there is none.
    static AdsManager& Instance();
    static bool HasInstance() { return Engine::HasCurrent() && Registered().get() != nullptr; }
    // Forgets the controller of the current engine (a new engine starts without one).
    static void ResetForNewRun() {
        if (Engine::HasCurrent()) Registered() = Ref<AdsManager>();
    }

    void Awake() override;
    void OnDestroy() override;

    // --- fields, in declaration order
    std::shared_ptr<RewardedVideoAd> rewardBasedVideo;
    int32_t CompleteCounter = 0;
    int32_t FailCounter = 0;
    int32_t PauseCounter = 0;
    int32_t LevelSelectionCounter = 0;
    std::string BannerAdId;
    std::string BannerAdId2;
    std::string InterstitialAdId;
    std::string RewardedVideoId;
    std::string videoadid;
    BannerSize Banner_Size = BannerSize::Smart;
    BannerAt Banner_Position = BannerAt::Top;
    std::shared_ptr<BannerView> PrimaryBanner;
    BannerSize2 Banner_Size2 = BannerSize2::Smart;
    BannerAt2 Banner_Position2 = BannerAt2::Top;
    std::shared_ptr<BannerView> PrimaryBanner2;
    std::shared_ptr<InterstitialAd> PrimaryInterstitial;
    bool isforfreecoins = false;
    // The application identifier that the Primary network issues to the publisher.
    std::string primaryAppId;

    // Subscribable notification lists; the controller never raises them.
    AdNotification<AdEventArgs> OnAdLoaded;
    AdNotification<AdFailedToLoadEventArgs> OnAdFailedToLoad;
    AdNotification<AdEventArgs> OnAdOpening;
    AdNotification<AdEventArgs> OnAdStarted;
    AdNotification<AdEventArgs> OnAdClosed;
    AdNotification<AdReward> OnAdRewarded;
    AdNotification<AdEventArgs> OnAdLeavingApplication;

    // --- banners: Init creates and loads one view, Show does that and shows it
    void InitSmartBannerAtTop();
    void ShowSmartBannerAtTop();
    void InitSmartBannerAtBottom();
    void ShowSmartBannerAtBottom();
    void InitBannerAtTop();
    void ShowBannerAtTop();
    void InitBannerAtBottom();
    void ShowBannerAtBottom();
    void InitSmartBannerAtTop2();
    void ShowSmartBannerAtTop2();
    void InitSmartBannerAtBottom2();
    void ShowSmartBannerAtBottom2();
    void InitBannerAtTop2();
    void ShowBannerAtTop2();
    void InitBannerAtBottom2();
    void ShowBannerAtBottom2();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();

    // --- full-screen advertisements
    void InitInterstitial();
    void ShowInterstitial();
    void ShowInterstitialOnPause();
    void ShowInterstitialOnComplete();
    void ShowInterstitialOnFail();
    void ShowInterstitialOnLevelSelection();
    void ShowPrimaryInter();
    void ShowVideoInter();
    void ShowCachedOnPaint();

    // --- videos
    void initvideo();
    void ShowVideoRewardedAd();
    void ShowRewardedVideoAd();
    void ShowRewardedAdForCoins();

    // --- notifications of the Primary rewarded-video service
    void HandleRewardBasedVideoLoaded(RewardedVideoAd& sender, const AdEventArgs& args);
    void HandleRewardBasedVideoFailedToLoad(RewardedVideoAd& sender, const AdFailedToLoadEventArgs& args);
    void HandleRewardBasedVideoOpened(RewardedVideoAd& sender, const AdEventArgs& args);
    void HandleRewardBasedVideoStarted(RewardedVideoAd& sender, const AdEventArgs& args);
    void HandleRewardBasedVideoRewarded(RewardedVideoAd& sender, const AdReward& args);
    void HandleRewardBasedVideoClosed(RewardedVideoAd& sender, const AdEventArgs& args);
    void HandleRewardBasedVideoLeftApplication(RewardedVideoAd& sender, const AdEventArgs& args);

  private:
    enum class Offer {
        PrimaryInterstitial,
        PrimaryRewarded,
        VideoDefault,
        VideoRewarded,
        CachedInterstitial
    };
    struct RotationRow {
        Offer offer;
        int32_t afterShow;
    };
    using Rotation = std::array<RotationRow, 4>;
    static const Rotation kFailOrLevelSelection;

    void SetUp();
    void InitFirstBanner();
    void InitSecondBanner();
    void SubscribeRewardedVideo();
    void UnsubscribeRewardedVideo();

    void RequestRewardBasedVideo();
    void ShowVideoRewardedAdFreeCoins();
    void HandleShowResult(ShowResult result);
    void HandleShowResultFreeCoins(ShowResult result);
    void RewardedAdForFreeCoinsResult(bool isadwatched);

    bool IsReady(Offer offer);
    void Show(Offer offer);
    bool ShowIfReady(Offer offer);
    bool ShowThroughFallbackChain();
    void CacheInterstitial();
    void RunRotation(int32_t& counter, const Rotation& rotation, bool logCounter);
    std::shared_ptr<BannerView> MakeBanner(const std::string& id, AdSize size, AdPosition position);

    AdNetworks Networks();

    // The live one of the current engine.
    static Ref<AdsManager>& Registered();
    bool setUp_ = false;
    uint32_t subscriptions_[7] = {};
};

}  // namespace hg
