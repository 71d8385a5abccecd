// The simulated advertising networks: fill, loads, shows, outcomes and notifications at frame
// boundaries, the load delay and the desktop's presenter.
#include "platform/ads/simulated_ads.h"

#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "platform/core/engine.h"
#include "platform/core/services.h"
#include "progress/gmanager.h"

using namespace hg;

namespace {

class SimulatedAdsTest : public ::testing::Test {
  protected:
    // The networks must be installed before the lookup, which returns null for an engine without
    // them. The member order below guarantees this, because members are initialised in the order
    // of their declaration.
    SimulatedAdsTest() : service_(InstallAdNetworks(engine_)), ads_(*SimulatedAdsFor(engine_)) {}

    // The returned struct is a temporary, but its video and cached members are references, so a
    // test can bind them and keep using them after the call.
    AdNetworks net() { return ads_.Networks(); }
    void Frame() { engine_.RunFrame(); }

    Engine engine_;
    // Owns the installed networks and, being declared after the engine, is destroyed before it.
    std::unique_ptr<Subsystem> service_;
    SimulatedAds& ads_;
};

// Records the notifications of the rewarded-video service in order.
struct NotificationLog {
    // The handlers capture this object's address, so a log must stay where it was built and no
    // notification may arrive after it is gone.
    explicit NotificationLog(RewardedVideoAd& video) {
        video.OnAdLoaded.Add([this](RewardedVideoAd&, const AdEventArgs&) { seen.push_back("loaded"); });
        video.OnAdFailedToLoad.Add(
            [this](RewardedVideoAd&, const AdFailedToLoadEventArgs&) { seen.push_back("failed"); });
        video.OnAdOpening.Add([this](RewardedVideoAd&, const AdEventArgs&) { seen.push_back("opening"); });
        video.OnAdStarted.Add([this](RewardedVideoAd&, const AdEventArgs&) { seen.push_back("started"); });
        video.OnAdRewarded.Add([this](RewardedVideoAd&, const AdReward& r) {
            // The amount is cut to a whole number for the text, so 100 coins read as "rewarded
            // coins 100".
            seen.push_back("rewarded " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
        });
        video.OnAdClosed.Add([this](RewardedVideoAd&, const AdEventArgs&) { seen.push_back("closed"); });
    }
    // Empties the log as it returns it, so each check sees only what arrived since the one before.
    std::vector<std::string> Take() { return std::exchange(seen, {}); }
    std::vector<std::string> seen;
};

// Only notes what was shown and never closes it, so the advertisement stays up until the test
// calls Close.
class CardPresenter : public AdPresenter {
  public:
    void OnShow(AdOffer kind) override { shown.push_back(kind); }
    std::vector<AdOffer> shown;
};

}  // namespace

TEST_F(SimulatedAdsTest, UnknownNamesAreRefused) {
    EXPECT_FALSE(ads_.SetFill("video.banner", true));
    // The text name and the enumerator reach the same setting: a fill switched on by name is read
    // back by enumerator.
    EXPECT_TRUE(ads_.SetFill("cached.interstitial", true));
    EXPECT_TRUE(ads_.HasFill(AdOffer::CachedInterstitial));
    EXPECT_FALSE(ads_.SetVideoResult("maybe"));
    EXPECT_TRUE(ads_.SetVideoResult("skipped"));
}

TEST_F(SimulatedAdsTest, APrimaryInterstitialStaysLoadedUntilItIsShown) {
    auto interstitial = net().primary.CreateInterstitial("INT");
    interstitial->Load();
    EXPECT_FALSE(interstitial->IsLoaded()) << "no fill";
    ads_.SetFill(AdOffer::PrimaryInterstitial, true);
    interstitial->Load();
    EXPECT_TRUE(interstitial->IsLoaded()) << "with fill a load succeeds at once";
    // Fill matters only at the moment of loading; taking it away later does not unload an
    // interstitial that already has its content.
    ads_.SetFill(AdOffer::PrimaryInterstitial, false);
    Frame();
    EXPECT_TRUE(interstitial->IsLoaded());
    interstitial->Show();
    // The show uses up the loaded content at once, while the advertisement itself stays open until
    // the next frame.
    EXPECT_FALSE(interstitial->IsLoaded());
    EXPECT_EQ(ads_.OpenAdvertisements(), (std::vector<AdOffer>{AdOffer::PrimaryInterstitial}));
    Frame();
    EXPECT_TRUE(ads_.OpenAdvertisements().empty()) << "closes at the next frame";
}

TEST_F(SimulatedAdsTest, ThePrimaryRewardedVideoNotifiesAtFrameBoundariesAndMustBeLoadedAgain) {
    auto video = net().primary.RewardedVideo();
    EXPECT_EQ(video, net().primary.RewardedVideo()) << "one shared service";
    NotificationLog log(*video);
    video->Load("RV");
    // Even a failed load reports nothing inside the call; the notification waits for the frame
    // boundary.
    EXPECT_TRUE(log.Take().empty());
    Frame();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"failed"}));

    ads_.SetFill(AdOffer::PrimaryRewarded, true);
    video->Load("RV");
    // The state changes at once although the "loaded" notification is still waiting for the next
    // frame.
    EXPECT_TRUE(video->IsLoaded());
    Frame();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"loaded"}));
    video->Show();
    EXPECT_FALSE(video->IsLoaded()) << "a show uses the video up";
    EXPECT_TRUE(log.Take().empty());
    Frame();
    // All four arrive within one frame and in this order, so the reward comes before the close.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"opening", "started", "rewarded coins 100", "closed"}));

    // Without a reward the sequence is otherwise the same, so code that waits for the close still
    // gets it.
    ads_.SetPrimaryReward(false);
    video->Load("RV");
    Frame();
    // Discards the "loaded" notification so that the last check sees only the show.
    log.Take();
    video->Show();
    Frame();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"opening", "started", "closed"}));
}

TEST_F(SimulatedAdsTest, VideoPlacementsStayReadyWhileTheyHaveFillAndANotReadyShowFails) {
    VideoAdNetwork& video = net().video;
    ads_.SetFill(AdOffer::VideoRewarded, true);
    // Fill alone is not enough; a placement becomes ready only once Initialize has been called as
    // well.
    EXPECT_FALSE(video.IsReady("rewardedVideo")) << "not before the network is initialised";
    video.Initialize("GAME");
    std::vector<ShowResult> results;
    auto record = [&](ShowResult r) { results.push_back(r); };
    // The outcome is chosen before the show and reaches the callback at the next frame.
    ads_.SetVideoResult(ShowResult::Skipped);
    video.Show("rewardedVideo", record);
    // Unlike the primary rewarded video, a placement is not used up by a show; it stays ready for
    // as long as it has fill.
    EXPECT_TRUE(video.IsReady("rewardedVideo"));
    EXPECT_TRUE(results.empty());
    Frame();
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Skipped}));

    EXPECT_FALSE(video.IsReady()) << "the default placement has its own fill";
    ads_.SetFill(AdOffer::VideoRewarded, false);
    // A show that is not ready still answers, with Failed at the next frame, so a caller waiting
    // for the callback is not left hanging.
    video.Show("rewardedVideo", record);
    Frame();
    EXPECT_EQ(results.back(), ShowResult::Failed);
}

TEST_F(SimulatedAdsTest, AShownCachedInterstitialIsCachedAgainWhileThereIsFill) {
    CachedAdNetwork& cached = net().cached;
    ads_.SetFill(AdOffer::CachedInterstitial, true);
    EXPECT_FALSE(cached.HasInterstitial(CachedAdLocation::HomeScreen)) << "nothing before a cache request";
    cached.CacheInterstitial(CachedAdLocation::HomeScreen);
    // With fill present the location is cached again during the show itself, without a second
    // request.
    cached.ShowInterstitial(CachedAdLocation::HomeScreen);
    EXPECT_TRUE(cached.HasInterstitial(CachedAdLocation::HomeScreen));
    ads_.SetFill(AdOffer::CachedInterstitial, false);
    // The second show uses the copy cached by the first, and with the fill gone nothing replaces
    // it.
    cached.ShowInterstitial(CachedAdLocation::HomeScreen);
    EXPECT_FALSE(cached.HasInterstitial(CachedAdLocation::HomeScreen));
    // No frame has run since either show, so both advertisements are still open.
    EXPECT_EQ(ads_.OpenAdvertisements().size(), 2u);
}

TEST_F(SimulatedAdsTest, ALoadDelayHoldsTheAnswerForThatManyFrames) {
    // With a delay of 3 the load is still unanswered after two frames and succeeds on the third.
    ads_.SetLoadDelayFrames(3);
    ads_.SetFill(AdOffer::PrimaryInterstitial, true);
    auto interstitial = net().primary.CreateInterstitial("INT");
    interstitial->Load();
    Frame();
    Frame();
    EXPECT_FALSE(interstitial->IsLoaded());
    Frame();
    EXPECT_TRUE(interstitial->IsLoaded());
}

TEST_F(SimulatedAdsTest, APresenterKeepsTheAdvertisementUpUntilItIsClosed) {
    CardPresenter card;
    // With a presenter set, the advertisement no longer closes by itself at the next frame.
    ads_.SetPresenter(&card);
    ads_.SetFill(AdOffer::VideoRewarded, true);
    net().video.Initialize("GAME");
    std::vector<ShowResult> results;
    net().video.Show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
    // The presenter is told within the Show call, before any frame runs.
    EXPECT_EQ(card.shown, (std::vector<AdOffer>{AdOffer::VideoRewarded}));
    // One frame would have delivered the outcome without a presenter; here five pass with no
    // result.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(ads_.OpenAdvertisements().size(), 1u);
    ads_.Close(ShowResult::Finished);
    EXPECT_TRUE(results.empty()) << "the outcome arrives at the next frame";
    Frame();
    // The callback and the removal from the open list happen in the same frame.
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Finished}));
    EXPECT_TRUE(ads_.OpenAdvertisements().empty());
}

TEST_F(SimulatedAdsTest, BannersAreKeptForDrawingUntilDestroyed) {
    auto banner = net().primary.CreateBanner("B1", AdSize::Standard, AdPosition::TopRight);
    banner->Show();
    ASSERT_EQ(ads_.Banners().size(), 1u);
    EXPECT_TRUE(ads_.Banners()[0].visible);
    EXPECT_EQ(ads_.Banners()[0].position, AdPosition::TopRight);
    // Hiding keeps the banner in the list with its visible flag off; only Destroy removes the
    // entry.
    banner->Hide();
    EXPECT_FALSE(ads_.Banners()[0].visible);
    banner->Destroy();
    EXPECT_TRUE(ads_.Banners().empty());
    banner->Show();  // a destroyed view does nothing
    EXPECT_TRUE(ads_.Banners().empty());
}

TEST(AdNetworksWithoutService, AnEngineWithoutNetworksGetsInertOnesAndTheControllerStillWorks) {
    {
        // Nothing is installed on this engine, so the simulated service is null, yet AdNetworksFor
        // still returns networks that can be called and are never ready.
        Engine engine;
        EXPECT_EQ(SimulatedAdsFor(engine), nullptr);
        EXPECT_FALSE(AdNetworksFor(engine).video.IsReady());
        AdsManager& manager = AdsManager::Instance();
        manager.ShowInterstitial();
        manager.ShowRewardedAdForCoins();
        // No video could be shown, so the request for coins must not stay marked as pending.
        EXPECT_FALSE(manager.isforfreecoins);
        // Gives anything the two calls left waiting a chance to run while the engine is still
        // alive.
        engine.RunFrame();
    }
}

TEST(AdNetworksWithoutService, AHandleKeptPastItsEngineIsInert) {
    auto engine = std::make_unique<Engine>();
    InstallAdNetworks(*engine);
    auto video = SimulatedAdsFor(*engine)->Networks().primary.RewardedVideo();
    engine.reset();
    video->Load("RV");  // a handle kept past the end of the run is inert
    // No engine is left to answer the load, so the handle must go on reporting that it has no
    // video.
    EXPECT_FALSE(video->IsLoaded());
}
