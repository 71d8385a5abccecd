/*
 * Runs the advertisements of one engine through a single controller that Instance() creates on
 * first use. SetUp starts the networks, places the banners and asks for the first full-screen
 * advertisements. Later requests pass through IsReady and Show, either down a fixed fallback chain
 * or along a four-row rotation whose counter remembers where the next call starts. Results come
 * back through callbacks holding a Ref to the controller, and isforfreecoins decides whether a
 * reward from the Primary network is passed on to the menu.
 */
#include "ads/ads_manager.h"

#include "ads/free_coins_receiver.h"
#include "platform/core/decimal.h"
#include "platform/core/engine.h"
#include "platform/data/config.h"
#include "progress/gmanager.h"

namespace hg {

namespace {

constexpr CachedAdLocation kHome = CachedAdLocation::HomeScreen;

// A notification handler that reaches the controller only while its object lives.
template <class Args>
typename AdNotification<Args>::Handler Forward(Ref<AdsManager> self,
                                               void (AdsManager::*handler)(RewardedVideoAd&, const Args&)) {
    return [self, handler](RewardedVideoAd& sender, const Args& args) {
        if (AdsManager* manager = self.get()) (manager->*handler)(sender, args);
    };
}

// "100", "2.5": the shortest decimal text that reads back as the same number.
std::string ShortestDecimal(double value) {
    return ShortestFixedText(value);
}

std::string BannerLine(bool smart, bool top) {
    return std::string(smart ? "smart" : "Simple") + (top ? " top" : " Bottom");
}

// The live free-coins receiver (the menu controller) among the objects of the current screen.
FreeCoinsReceiver* FindFreeCoinsReceiver(Engine& engine) {
    for (GameObject* object : engine.AllObjects()) {
        if (!object->activeInHierarchy()) continue;
        for (const auto& component : object->components()) {
            auto* receiver = dynamic_cast<FreeCoinsReceiver*>(component.get());
            if (!receiver) continue;
            // The enabled flag belongs to Behaviour, so a receiver of another kind counts as live.
            // A disabled receiver is passed over and the search goes on; the first live one wins.
            auto* behaviour = dynamic_cast<Behaviour*>(component.get());
            if (!behaviour || behaviour->enabled()) return receiver;
        }
    }
    return nullptr;
}

}  // namespace

AdsManager::AdsManager() : Behaviour(kNone) {
    const GameConfig& config = Config();
    BannerAdId = config.BannerAdId;
    BannerAdId2 = config.BannerAdId2;
    InterstitialAdId = config.InterstitialAdId;
    RewardedVideoId = config.RewardedVideoId;
    videoadid = config.videoadid;
    // Only the value 1 picks the simple size or the bottom position. Any other number,
    // out-of-range ones included, gives smart and top.
    Banner_Size = config.bannerSize == 1 ? BannerSize::Simple : BannerSize::Smart;
    Banner_Position = config.bannerPosition == 1 ? BannerAt::Bottom : BannerAt::Top;
    Banner_Size2 = config.bannerSize2 == 1 ? BannerSize2::Simple : BannerSize2::Smart;
    Banner_Position2 = config.bannerPosition2 == 1 ? BannerAt2::Bottom : BannerAt2::Top;
    primaryAppId = config.primaryAppId;
}

// The reference lives in the current engine's slot, not in a static, so each engine has its own
// controller. The local type Slot is the key, which no other function can name. Returning a
// reference lets SetUp assign through it.
Ref<AdsManager>& AdsManager::Registered() {
    struct Slot {
        Ref<AdsManager> controller;
    };
    return Engine::Current().Slot<Slot>().controller;
}

// The result can be dereferenced because a new controller registers itself in SetUp, which has run
// by the time this returns.
AdsManager& AdsManager::Instance() {
    if (!Registered()) {
        GameObject& object = Engine::Current().CreateObject("AdsManager");
        AdsManager& manager = object.AddComponent<AdsManager>();
        // Inside a screen build the creation step waits for the build's end; the caller needs it now.
        if (!manager.setUp_) manager.Awake();
    }
    return *Registered().get();
}

// --- set-up

void AdsManager::Awake() {
    // Instance() may call this before the engine's own creation step does; the second call must
    // not start the networks or subscribe again.
    if (setUp_) return;
    if (Registered() && Registered().get() != this) {
        // A second controller never survives its own creation, and calls no network.
        DestroyImmediate(gameObject());
        return;
    }
    SetUp();
}

void AdsManager::SetUp() {
    // The flag and the registration come before everything else, so code called from here that
    // asks for Instance() gets this controller instead of creating a second one.
    setUp_ = true;
    Registered() = this;
    DontDestroyOnLoad(gameObject());
    initvideo();
    GManager::Instance();
    // The Primary network is initialised before any banner, interstitial or rewarded video is
    // requested from it.
    Networks().primary.Initialize(primaryAppId);
    InitFirstBanner();
    InitSecondBanner();
    InitInterstitial();
    CacheInterstitial();
    Networks().cached.CacheRewardedVideo(kHome);
    rewardBasedVideo = Networks().primary.RewardedVideo();
    // Handlers are attached before the first request, so a notification raised during the load is
    // not missed.
    SubscribeRewardedVideo();
    RequestRewardBasedVideo();
}

void AdsManager::InitFirstBanner() {
    const bool smart = Banner_Size == BannerSize::Smart;
    const bool top = Banner_Position == BannerAt::Top;
    Debug::Log(BannerLine(smart, top));
    if (smart && top)
        ShowSmartBannerAtTop();
    else if (smart)
        ShowSmartBannerAtBottom();
    else if (top)
        ShowBannerAtTop();
    else
        ShowBannerAtBottom();
}

// Only a standard banner at the top gets a second view; the other settings only say so.
void AdsManager::InitSecondBanner() {
    const bool smart = Banner_Size2 == BannerSize2::Smart;
    const bool top = Banner_Position2 == BannerAt2::Top;
    Debug::Log(BannerLine(smart, top));
    // For example, bannerSize2 = 1 with bannerPosition2 = 0 logs "Simple top" and creates the
    // view; bannerPosition2 = 1 logs "Simple Bottom" and creates none.
    if (!smart && top) ShowBannerAtTop2();
}

// Needs rewardBasedVideo to be set. The index given to each event here must match the one in
// UnsubscribeRewardedVideo, since a token is handed back to the event it came from.
void AdsManager::SubscribeRewardedVideo() {
    Ref<AdsManager> self(this);
    RewardedVideoAd& video = *rewardBasedVideo;
    subscriptions_[0] = video.OnAdLoaded.Add(Forward(self, &AdsManager::HandleRewardBasedVideoLoaded));
    subscriptions_[1] =
        video.OnAdFailedToLoad.Add(Forward(self, &AdsManager::HandleRewardBasedVideoFailedToLoad));
    subscriptions_[2] = video.OnAdOpening.Add(Forward(self, &AdsManager::HandleRewardBasedVideoOpened));
    subscriptions_[3] = video.OnAdStarted.Add(Forward(self, &AdsManager::HandleRewardBasedVideoStarted));
    subscriptions_[4] = video.OnAdRewarded.Add(Forward(self, &AdsManager::HandleRewardBasedVideoRewarded));
    subscriptions_[5] = video.OnAdClosed.Add(Forward(self, &AdsManager::HandleRewardBasedVideoClosed));
    subscriptions_[6] =
        video.OnAdLeavingApplication.Add(Forward(self, &AdsManager::HandleRewardBasedVideoLeftApplication));
}

void AdsManager::UnsubscribeRewardedVideo() {
    // A duplicate controller destroyed by Awake never reached SetUp, so it has no service and
    // nothing to remove.
    if (!rewardBasedVideo) return;
    RewardedVideoAd& video = *rewardBasedVideo;
    video.OnAdLoaded.Remove(subscriptions_[0]);
    video.OnAdFailedToLoad.Remove(subscriptions_[1]);
    video.OnAdOpening.Remove(subscriptions_[2]);
    video.OnAdStarted.Remove(subscriptions_[3]);
    video.OnAdRewarded.Remove(subscriptions_[4]);
    video.OnAdClosed.Remove(subscriptions_[5]);
    video.OnAdLeavingApplication.Remove(subscriptions_[6]);
}

void AdsManager::OnDestroy() {
    UnsubscribeRewardedVideo();
}

AdNetworks AdsManager::Networks() {
    return AdNetworksFor(gameObject().engine());
}

// --- banners

std::shared_ptr<BannerView> AdsManager::MakeBanner(const std::string& id, AdSize size, AdPosition position) {
    // Loading is only started here; callers may call Show on the returned view straight away,
    // without waiting for the load.
    std::shared_ptr<BannerView> banner = Networks().primary.CreateBanner(id, size, position);
    banner->Load();
    return banner;
}

// The Init methods create and load a view and store it in the member; the matching Show methods do
// that and then show it. Each call therefore makes a new view, while ShowBanner shows the existing
// ones again.
void AdsManager::InitSmartBannerAtTop() {
    PrimaryBanner = MakeBanner(BannerAdId, AdSize::Smart, AdPosition::Top);
}
void AdsManager::ShowSmartBannerAtTop() {
    InitSmartBannerAtTop();
    PrimaryBanner->Show();
}

void AdsManager::InitSmartBannerAtBottom() {
    PrimaryBanner = MakeBanner(BannerAdId, AdSize::Smart, AdPosition::Bottom);
}
void AdsManager::ShowSmartBannerAtBottom() {
    InitSmartBannerAtBottom();
    PrimaryBanner->Show();
}

// A standard banner at the top goes to the left corner, leaving the right one to the second banner
// of InitBannerAtTop2.
void AdsManager::InitBannerAtTop() {
    PrimaryBanner = MakeBanner(BannerAdId, AdSize::Standard, AdPosition::TopLeft);
}
void AdsManager::ShowBannerAtTop() {
    InitBannerAtTop();
    PrimaryBanner->Show();
}

void AdsManager::InitBannerAtBottom() {
    PrimaryBanner = MakeBanner(BannerAdId, AdSize::Standard, AdPosition::Bottom);
}
void AdsManager::ShowBannerAtBottom() {
    InitBannerAtBottom();
    PrimaryBanner->Show();
}

void AdsManager::InitSmartBannerAtTop2() {
    PrimaryBanner2 = MakeBanner(BannerAdId2, AdSize::Smart, AdPosition::Top);
}
void AdsManager::ShowSmartBannerAtTop2() {
    InitSmartBannerAtTop2();
    PrimaryBanner2->Show();
}

void AdsManager::InitSmartBannerAtBottom2() {
    PrimaryBanner2 = MakeBanner(BannerAdId2, AdSize::Smart, AdPosition::Bottom);
}
void AdsManager::ShowSmartBannerAtBottom2() {
    InitSmartBannerAtBottom2();
    PrimaryBanner2->Show();
}

// Of the second-banner methods, this is the one set-up reaches, through ShowBannerAtTop2.
void AdsManager::InitBannerAtTop2() {
    PrimaryBanner2 = MakeBanner(BannerAdId2, AdSize::Standard, AdPosition::TopRight);
}
void AdsManager::ShowBannerAtTop2() {
    InitBannerAtTop2();
    PrimaryBanner2->Show();
}

void AdsManager::InitBannerAtBottom2() {
    PrimaryBanner2 = MakeBanner(BannerAdId2, AdSize::Standard, AdPosition::BottomRight);
}
void AdsManager::ShowBannerAtBottom2() {
    InitBannerAtBottom2();
    PrimaryBanner2->Show();
}

void AdsManager::ShowBanner() {
    // Either view can be null: the second exists only once one of the methods ending in 2 has made
    // it.
    if (PrimaryBanner) PrimaryBanner->Show();
    if (PrimaryBanner2) PrimaryBanner2->Show();
}

void AdsManager::HideBanner() {
    if (PrimaryBanner) PrimaryBanner->Hide();
    if (PrimaryBanner2) PrimaryBanner2->Hide();
}

void AdsManager::DestroyBanner() {
    if (PrimaryBanner) PrimaryBanner->Destroy();
    if (PrimaryBanner2) PrimaryBanner2->Destroy();
}

// --- offers

bool AdsManager::IsReady(Offer offer) {
    // Null members count as not ready, which is what lets Show use them unchecked.
    switch (offer) {
        case Offer::PrimaryInterstitial:
            return PrimaryInterstitial && PrimaryInterstitial->IsLoaded();
        case Offer::PrimaryRewarded:
            return rewardBasedVideo && rewardBasedVideo->IsLoaded();
        case Offer::VideoDefault:
            return Networks().video.IsReady();
        case Offer::VideoRewarded:
            return Networks().video.IsReady(std::string(kRewardedVideoPlacement));
        case Offer::CachedInterstitial:
            return Networks().cached.HasInterstitial(kHome);
    }
    // Reached only by a value outside the enumeration.
    return false;
}

// Call only after IsReady has said yes for the same offer, as ShowIfReady does; the Primary
// members are used here without a null check.
void AdsManager::Show(Offer offer) {
    switch (offer) {
        case Offer::PrimaryInterstitial:
            PrimaryInterstitial->Show();
            break;
        case Offer::PrimaryRewarded:
            rewardBasedVideo->Show();
            break;
        case Offer::VideoDefault:
            Networks().video.Show();
            break;
        case Offer::VideoRewarded:
            // Goes through the method with a callback, so a failed video can still fall back to an
            // interstitial.
            ShowVideoRewardedAd();
            break;
        case Offer::CachedInterstitial:
            Networks().cached.ShowInterstitial(kHome);
            break;
    }
}

// True means that the offer was ready and Show was called, not that the player watched it to the
// end.
bool AdsManager::ShowIfReady(Offer offer) {
    if (!IsReady(offer)) return false;
    Show(offer);
    return true;
}

// Replaces the current interstitial with a new one that has to load first, so a check right
// afterwards succeeds only if loading completes that quickly.
void AdsManager::InitInterstitial() {
    PrimaryInterstitial = Networks().primary.CreateInterstitial(InterstitialAdId);
    PrimaryInterstitial->Load();
}

void AdsManager::CacheInterstitial() {
    Networks().cached.CacheInterstitial(kHome);
}

void AdsManager::RequestRewardBasedVideo() {
    if (rewardBasedVideo) rewardBasedVideo->Load(RewardedVideoId);
}

// --- full-screen advertisements

void AdsManager::ShowInterstitial() {
    ShowThroughFallbackChain();
    // A fresh Primary interstitial request is always left behind.
    InitInterstitial();
}

// Two fresh Primary interstitials are tried before the other networks get their turn.
bool AdsManager::ShowThroughFallbackChain() {
    // If only the default video is ready, three Primary checks miss with two new requests between
    // them, then the video is shown. ShowInterstitial then adds a third request for next time.
    if (ShowIfReady(Offer::PrimaryInterstitial)) return true;
    InitInterstitial();
    if (ShowIfReady(Offer::PrimaryInterstitial)) return true;
    InitInterstitial();
    if (ShowIfReady(Offer::PrimaryInterstitial)) return true;
    if (ShowIfReady(Offer::VideoDefault)) return true;
    if (ShowIfReady(Offer::CachedInterstitial)) return true;
    // A last attempt: the cached network is asked to fetch an interstitial and is checked once
    // more.
    CacheInterstitial();
    return ShowIfReady(Offer::CachedInterstitial);
}

// Starts at the counter's row; a ready offer is shown and ends the call, a miss moves on to the next
// row. Row 3 always ends the call, so one call never wraps round.
void AdsManager::RunRotation(int32_t& counter, const Rotation& rotation, bool logCounter) {
    auto moveTo = [&](int32_t value) {
        counter = value;
        if (logCounter) Debug::Log(std::to_string(value));
    };
    // The counter indexes the four-row table, so a stray value such as 7 restarts at row 0 before
    // the first lookup.
    if (counter < 0 || counter > 3) counter = 0;
    // Starting at 1 with row 1 not ready and row 2 ready, the counter moves to 2, the offer is
    // shown, and it becomes that row's afterShow. Starting at 2 with nothing ready, it goes 2, 3,
    // 0 and stops; rows 0 and 1 wait for the next call.
    for (;;) {
        const RotationRow& row = rotation[static_cast<size_t>(counter)];
        if (ShowIfReady(row.offer)) {
            moveTo(row.afterShow);
            return;
        }
        // Read before moveTo, which changes the counter that this test depends on.
        const bool lastRow = counter == 3;
        moveTo(lastRow ? 0 : counter + 1);
        if (lastRow) return;
    }
}

// Each afterShow names the following row, so while all offers are ready, successive pauses go
// through the four in turn and return to the first.
void AdsManager::ShowInterstitialOnPause() {
    static constexpr Rotation kPause = {{{Offer::CachedInterstitial, 1},
                                         {Offer::VideoDefault, 2},
                                         {Offer::PrimaryInterstitial, 3},
                                         {Offer::VideoRewarded, 0}}};
    RunRotation(PauseCounter, kPause, true);
}

// Steps like the pause rotation but starts with the rewarded video, keeps its own counter and does
// not log it.
void AdsManager::ShowInterstitialOnComplete() {
    static constexpr Rotation kComplete = {{{Offer::VideoRewarded, 1},
                                            {Offer::VideoDefault, 2},
                                            {Offer::PrimaryInterstitial, 3},
                                            {Offer::CachedInterstitial, 0}}};
    RunRotation(CompleteCounter, kComplete, false);
}

// Failure and level choice share one table; a shown Cached interstitial keeps the counter at 1.
const AdsManager::Rotation AdsManager::kFailOrLevelSelection = {{{Offer::PrimaryInterstitial, 1},
                                                                 {Offer::CachedInterstitial, 1},
                                                                 {Offer::VideoDefault, 3},
                                                                 {Offer::PrimaryRewarded, 0}}};

// From 0 with everything ready, the first failure shows the Primary interstitial and later ones
// the cached one. Only when the cached one misses does the counter reach 2; the default video then
// leads to 3, and the rewarded video back to 0.
void AdsManager::ShowInterstitialOnFail() {
    RunRotation(FailCounter, kFailOrLevelSelection, false);
}

// Shares the table but not the counter, so choosing levels does not advance the failure rotation.
void AdsManager::ShowInterstitialOnLevelSelection() {
    RunRotation(LevelSelectionCounter, kFailOrLevelSelection, false);
}

void AdsManager::ShowPrimaryInter() {
    ShowIfReady(Offer::PrimaryInterstitial);
}

void AdsManager::ShowVideoInter() {
    Debug::Log("sdfsdfs");
    ShowIfReady(Offer::VideoDefault);
}

// Tries cached, then Primary, then the default video, stopping at the first that is ready. A new
// cached interstitial is requested whatever the outcome.
void AdsManager::ShowCachedOnPaint() {
    if (!ShowIfReady(Offer::CachedInterstitial) && !ShowIfReady(Offer::PrimaryInterstitial))
        ShowIfReady(Offer::VideoDefault);
    CacheInterstitial();
}

// --- videos

void AdsManager::initvideo() {
    VideoAdNetwork& video = Networks().video;
    // Keeps a network that is already running from being initialised again by a later controller.
    if (!video.IsInitialized()) video.Initialize(videoadid);
}

void AdsManager::ShowVideoRewardedAd() {
    // The result can arrive after this controller is destroyed, so the callback holds a Ref and
    // does nothing once the object is gone.
    Ref<AdsManager> self(this);
    Networks().video.Show(std::string(kRewardedVideoPlacement), [self](ShowResult result) {
        if (AdsManager* manager = self.get()) manager->HandleShowResult(result);
    });
}

// Uses the same placement as ShowVideoRewardedAd; only the callback differs, and it reports each
// outcome to the menu.
void AdsManager::ShowVideoRewardedAdFreeCoins() {
    Ref<AdsManager> self(this);
    Networks().video.Show(std::string(kRewardedVideoPlacement), [self](ShowResult result) {
        if (AdsManager* manager = self.get()) manager->HandleShowResultFreeCoins(result);
    });
}

void AdsManager::ShowRewardedVideoAd() {
    // Without a loaded rewarded video the player gets the interstitial chain instead. New rewarded
    // videos are then requested from both networks in either case.
    if (!ShowIfReady(Offer::PrimaryRewarded)) ShowInterstitial();
    RequestRewardBasedVideo();
    Networks().cached.CacheRewardedVideo(kHome);
}

// The two routes report differently: a Primary reward arrives as a notification that pays only
// while isforfreecoins is set, whereas the video network's callback calls
// RewardedAdForFreeCoinsResult itself. With neither ready, nothing is shown and the flag stays
// false.
void AdsManager::ShowRewardedAdForCoins() {
    isforfreecoins = false;
    if (IsReady(Offer::PrimaryRewarded)) {
        // Set before Show, so that a reward notified during the call already finds it.
        isforfreecoins = true;
        rewardBasedVideo->Show();
    } else if (IsReady(Offer::VideoRewarded)) {
        isforfreecoins = true;
        ShowVideoRewardedAdFreeCoins();
    }
    RequestRewardBasedVideo();
}

void AdsManager::HandleShowResult(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            Debug::LogError("The ad failed to be shown.");
            // Cannot loop back here: the chain uses the default video, which is shown without this
            // callback, and never the rewarded one.
            ShowInterstitial();
            break;
        case ShowResult::Skipped:
            Debug::Log("The ad was skipped before reaching the end.");
            break;
        case ShowResult::Finished:
            Debug::Log("The ad was successfully shown.");
            break;
    }
}

// Each outcome sends one result to the menu, and only a video watched to the end counts as
// watched. Unlike HandleShowResult, a failure brings up no other advertisement.
void AdsManager::HandleShowResultFreeCoins(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            Debug::LogError("The ad failed to be shown.");
            RewardedAdForFreeCoinsResult(false);
            break;
        case ShowResult::Skipped:
            Debug::Log("The ad was skipped before reaching the end.");
            RewardedAdForFreeCoinsResult(false);
            break;
        case ShowResult::Finished:
            Debug::Log("The ad was successfully shown.");
            RewardedAdForFreeCoinsResult(true);
            break;
    }
}

// The single entry through which an outcome of the free-coins offer reaches the menu.
void AdsManager::RewardedAdForFreeCoinsResult(bool isadwatched) {
    // Cleared before the receiver is called, so a second reward notification does not pay again,
    // and a new offer started inside OnFreeCoinsResult keeps the flag it sets.
    isforfreecoins = false;
    // Once the player has left the menu screen there is nobody to pay; the outcome is dropped.
    if (FreeCoinsReceiver* receiver = FindFreeCoinsReceiver(gameObject().engine()))
        receiver->OnFreeCoinsResult(isadwatched);
}

// --- notifications of the Primary rewarded-video service (only the reward is acted on)

void AdsManager::HandleRewardBasedVideoLoaded(RewardedVideoAd&, const AdEventArgs&) {}
// Empty like its neighbours, but still subscribed, so every entry of subscriptions_ holds a token
// for UnsubscribeRewardedVideo to return.
void AdsManager::HandleRewardBasedVideoFailedToLoad(RewardedVideoAd&, const AdFailedToLoadEventArgs&) {}
void AdsManager::HandleRewardBasedVideoOpened(RewardedVideoAd&, const AdEventArgs&) {}
void AdsManager::HandleRewardBasedVideoStarted(RewardedVideoAd&, const AdEventArgs&) {}

// The amount and type are only logged, for instance "User rewarded with: 2.5 coins"; the menu is
// told just that the advertisement was watched. Rewards from videos shown outside the free-coins
// offer stop at the log while the flag is false.
void AdsManager::HandleRewardBasedVideoRewarded(RewardedVideoAd&, const AdReward& args) {
    Debug::Log("User rewarded with: " + ShortestDecimal(args.amount) + " " + args.type);
    if (isforfreecoins) RewardedAdForFreeCoinsResult(true);
}

void AdsManager::HandleRewardBasedVideoClosed(RewardedVideoAd&, const AdEventArgs&) {}
void AdsManager::HandleRewardBasedVideoLeftApplication(RewardedVideoAd&, const AdEventArgs&) {}

}  // namespace hg
