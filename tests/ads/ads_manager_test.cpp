// The advertising controller: set-up, banners, the fallback chain, the short chains, rewarded videos
// and the hand-off of the free-coins outcome.
#include "ads/free_coins_receiver.h"
#include "ads_fixture.h"
#include "app/script_types.h"
#include "platform/core/scripting.h"

using namespace hg;
using namespace hg::testing;

using Trace = std::vector<std::string>;

namespace {

// Adds nothing to the fixture; the separate name groups the tests that take no parameter.
class AdsManagerTest : public AdsFixture {};

// Stands in for the menu controller.
class CoinsProbe : public Behaviour, public FreeCoinsReceiver {
  public:
    CoinsProbe() : Behaviour(kNone) {}
    // Keeps the outcomes in order of arrival, so a test can tell no outcome from a false one and
    // notice one delivered twice.
    void OnFreeCoinsResult(bool isadwatched) override { outcomes.push_back(isadwatched); }
    std::vector<bool> outcomes;
};

// Gives each field a different short value, so a trace shows which identifier reached which call:
// B1 for the first banner, B2 for the second. Sizes and positions keep the defaults of the
// configuration.
GameConfig IdsConfig() {
    GameConfig c;
    c.primaryAppId = "APP";
    c.BannerAdId = "B1";
    c.BannerAdId2 = "B2";
    c.InterstitialAdId = "INT";
    c.RewardedVideoId = "RV";
    c.videoadid = "GAME";
    return c;
}

}  // namespace

// --- set-up

TEST_F(AdsManagerTest, SetUpCallsTheNetworksInOrderWithTheConfiguredIdentifiers) {
    // The configuration has to be set before the first Instance call, because that call creates
    // the controller and runs its set-up.
    SetConfig(IdsConfig());
    AdsManager& manager = AdsManager::Instance();
    // The second "smart top" line belongs to the second banner, which writes its line but makes no
    // view with these settings. That gives 13 entries, of which 11 are network calls and 2 are log
    // lines.
    EXPECT_EQ(trace_.Take(),
              (Trace{"video.is_initialized=false", "video.init:GAME", "primary.init", "log:smart top",
                     "primary.banner.create:B1,smart,top", "primary.banner.load", "primary.banner.show",
                     "log:smart top", "primary.interstitial.create:INT", "primary.interstitial.load",
                     "cached.cache:interstitial", "cached.cache:rewarded", "primary.rewarded.load:RV"}));
    EXPECT_TRUE(GManager::HasInstance()) << "set-up makes sure the game-wide manager exists";
    EXPECT_TRUE(engine().FindByName("AdsManager")->survivesSceneChange());
    EXPECT_EQ(&AdsManager::Instance(), &manager) << "a second use finds the same controller";
    EXPECT_TRUE(trace_.Take().empty());
    // Checked after the second Instance call, so a handler registered twice would show as 2 and
    // would handle one reward twice.
    EXPECT_EQ(manager.rewardBasedVideo->OnAdRewarded.size(), 1u);
    EXPECT_EQ(manager.rewardBasedVideo->OnAdLeavingApplication.size(), 1u);
}

TEST_F(AdsManagerTest, AControllerMadeByInstanceCarriesEmptyIdentifiersAndSmartTopBanners) {
    AdsManager& manager = AdsManager::Instance();
    EXPECT_EQ(manager.BannerAdId, "");
    EXPECT_EQ(manager.videoadid, "");
    EXPECT_EQ(manager.Banner_Size, AdsManager::BannerSize::Smart);
    EXPECT_EQ(manager.Banner_Position, AdsManager::BannerAt::Top);
    EXPECT_EQ(manager.Banner_Size2, AdsManager::BannerSize2::Smart);
    EXPECT_EQ(manager.Banner_Position2, AdsManager::BannerAt2::Top);
    // The second banner is created only as a standard one at the top, and the default here is a
    // smart one.
    EXPECT_EQ(manager.PrimaryBanner2, nullptr);
}

TEST_F(AdsManagerTest, AVideoNetworkAlreadyInitialisedIsNotInitialisedAgain) {
    AdsManager& manager = Manager();
    // Set-up has already initialised the network, so this second call asks for the state, gets
    // true and stops before the init call.
    manager.initvideo();
    EXPECT_EQ(trace_.Take(), (Trace{"video.is_initialized=true"}));
}

// One row of settings, used by both banner suites. The same size and position can give different
// results, since the first banner is created in all four cases and the second in one.
struct BannerSetting {
    int size;      // 0 Smart, 1 Simple
    int position;  // 0 Top, 1 Bottom
    const char* line;
    const char* create;  // the banner view made, or empty
};

class FirstBanner : public AdsFixture, public ::testing::WithParamInterface<BannerSetting> {};

TEST_P(FirstBanner, SetUpWritesTheLineAndCreatesShowsTheFirstBanner) {
    GameConfig c = IdsConfig();
    c.bannerSize = GetParam().size;
    c.bannerPosition = GetParam().position;
    // A second banner at the bottom is never created, so only the first shows here.
    c.bannerPosition2 = 1;
    SetConfig(c);
    AdsManager& manager = AdsManager::Instance();
    Trace trace = trace_.Take();
    // Entries 0 to 2 start the networks; 3 to 6 are the first banner's line and its create, load
    // and show calls.
    Trace banner(trace.begin() + 3, trace.begin() + 7);
    EXPECT_EQ(banner, (Trace{std::string("log:") + GetParam().line, GetParam().create, "primary.banner.load",
                             "primary.banner.show"}));
    ASSERT_NE(manager.PrimaryBanner, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    FourSettings, FirstBanner,
    ::testing::Values(BannerSetting{0, 0, "smart top", "primary.banner.create:B1,smart,top"},
                      BannerSetting{0, 1, "smart Bottom", "primary.banner.create:B1,smart,bottom"},
                      BannerSetting{1, 0, "Simple top", "primary.banner.create:B1,standard,top_left"},
                      BannerSetting{1, 1, "Simple Bottom", "primary.banner.create:B1,standard,bottom"}));

class SecondBanner : public AdsFixture, public ::testing::WithParamInterface<BannerSetting> {};

// The first banner keeps its default settings here, so its part of the trace has the same length
// in every case and the second banner's part begins at a fixed place.
TEST_P(SecondBanner, OnlyAStandardBannerAtTheTopIsCreatedTheOthersOnlyWriteTheLine) {
    GameConfig c = IdsConfig();
    c.bannerSize2 = GetParam().size;
    c.bannerPosition2 = GetParam().position;
    SetConfig(c);
    AdsManager& manager = AdsManager::Instance();
    Trace trace = trace_.Take();
    // After the first banner's line and three calls.
    Trace second(trace.begin() + 7, trace.end());
    Trace expected{std::string("log:") + GetParam().line};
    // Tests the first character, so a case without a create call adds nothing. The expected part
    // then has 6 entries: the line and the five calls after the banners. With a view it has 9.
    if (*GetParam().create)
        expected.insert(expected.end(), {GetParam().create, "primary.banner.load", "primary.banner.show"});
    expected.insert(expected.end(),
                    {"primary.interstitial.create:INT", "primary.interstitial.load",
                     "cached.cache:interstitial", "cached.cache:rewarded", "primary.rewarded.load:RV"});
    EXPECT_EQ(second, expected);
    EXPECT_EQ(manager.PrimaryBanner2 != nullptr, *GetParam().create != '\0');

    // ShowBanner and HideBanner act on the banners that exist, the first one first.
    manager.ShowBanner();
    manager.HideBanner();
    manager.DestroyBanner();
    // Each of the three operations makes one call per existing view, so the count is 3 with one
    // banner and 6 with both.
    const size_t views = manager.PrimaryBanner2 ? 2 : 1;
    Trace calls = trace_.Take();
    EXPECT_EQ(calls.size(), 3 * views);
    EXPECT_EQ(calls.front(), "primary.banner.show");
    EXPECT_EQ(calls.back(), "primary.banner.destroy");
}

INSTANTIATE_TEST_SUITE_P(
    FourSettings, SecondBanner,
    ::testing::Values(BannerSetting{0, 0, "smart top", ""}, BannerSetting{0, 1, "smart Bottom", ""},
                      BannerSetting{1, 0, "Simple top", "primary.banner.create:B2,standard,top_right"},
                      BannerSetting{1, 1, "Simple Bottom", ""}));

// One banner operation and what it should do. The name also becomes the name of the test case, so
// it must be unique and made of letters, digits or underscores.
struct BannerOperation {
    const char* name;
    // A pointer to a member function, which lets one test body run all sixteen operations on the
    // controller.
    void (AdsManager::*op)();
    const char* create;
    bool shows;
    // Selects the field to compare: PrimaryBanner2 when true, PrimaryBanner when false.
    bool second;
};

class BannerOperations : public AdsFixture, public ::testing::WithParamInterface<BannerOperation> {};

TEST_P(BannerOperations, EachMakesANewViewWithItsIdentifierSizeAndPlace) {
    SetConfig(IdsConfig());
    // Creating the controller already makes the first banner and drops those events, so the trace
    // that follows holds only the operation under test.
    AdsManager& manager = Manager();
    const BannerOperation& p = GetParam();
    // Holding a share in the old view keeps it alive through the comparison. If it were freed, the
    // new view could get the same address and the check would fail by chance.
    std::shared_ptr<BannerView> before = p.second ? manager.PrimaryBanner2 : manager.PrimaryBanner;
    (manager.*p.op)();
    Trace expected{p.create, "primary.banner.load"};
    // The Init operations stop after loading, while the Show operations add a third call.
    if (p.shows) expected.push_back("primary.banner.show");
    EXPECT_EQ(trace_.Take(), expected);
    std::shared_ptr<BannerView> after = p.second ? manager.PrimaryBanner2 : manager.PrimaryBanner;
    EXPECT_NE(after, before) << "the view is stored in its banner's field";
}

// Sixteen is two banners, two sizes, two places, and with or without showing. Standard banners
// differ in place as well as identifier: the first uses top_left and bottom, the second top_right
// and bottom_right.
INSTANTIATE_TEST_SUITE_P(
    Sixteen, BannerOperations,
    ::testing::Values(BannerOperation{"InitSmartBannerAtTop", &AdsManager::InitSmartBannerAtTop,
                                      "primary.banner.create:B1,smart,top", false, false},
                      BannerOperation{"ShowSmartBannerAtTop", &AdsManager::ShowSmartBannerAtTop,
                                      "primary.banner.create:B1,smart,top", true, false},
                      BannerOperation{"InitSmartBannerAtBottom", &AdsManager::InitSmartBannerAtBottom,
                                      "primary.banner.create:B1,smart,bottom", false, false},
                      BannerOperation{"ShowSmartBannerAtBottom", &AdsManager::ShowSmartBannerAtBottom,
                                      "primary.banner.create:B1,smart,bottom", true, false},
                      BannerOperation{"InitBannerAtTop", &AdsManager::InitBannerAtTop,
                                      "primary.banner.create:B1,standard,top_left", false, false},
                      BannerOperation{"ShowBannerAtTop", &AdsManager::ShowBannerAtTop,
                                      "primary.banner.create:B1,standard,top_left", true, false},
                      BannerOperation{"InitBannerAtBottom", &AdsManager::InitBannerAtBottom,
                                      "primary.banner.create:B1,standard,bottom", false, false},
                      BannerOperation{"ShowBannerAtBottom", &AdsManager::ShowBannerAtBottom,
                                      "primary.banner.create:B1,standard,bottom", true, false},
                      BannerOperation{"InitSmartBannerAtTop2", &AdsManager::InitSmartBannerAtTop2,
                                      "primary.banner.create:B2,smart,top", false, true},
                      BannerOperation{"ShowSmartBannerAtTop2", &AdsManager::ShowSmartBannerAtTop2,
                                      "primary.banner.create:B2,smart,top", true, true},
                      BannerOperation{"InitSmartBannerAtBottom2", &AdsManager::InitSmartBannerAtBottom2,
                                      "primary.banner.create:B2,smart,bottom", false, true},
                      BannerOperation{"ShowSmartBannerAtBottom2", &AdsManager::ShowSmartBannerAtBottom2,
                                      "primary.banner.create:B2,smart,bottom", true, true},
                      BannerOperation{"InitBannerAtTop2", &AdsManager::InitBannerAtTop2,
                                      "primary.banner.create:B2,standard,top_right", false, true},
                      BannerOperation{"ShowBannerAtTop2", &AdsManager::ShowBannerAtTop2,
                                      "primary.banner.create:B2,standard,top_right", true, true},
                      BannerOperation{"InitBannerAtBottom2", &AdsManager::InitBannerAtBottom2,
                                      "primary.banner.create:B2,standard,bottom_right", false, true},
                      BannerOperation{"ShowBannerAtBottom2", &AdsManager::ShowBannerAtBottom2,
                                      "primary.banner.create:B2,standard,bottom_right", true, true}),
    [](const ::testing::TestParamInfo<BannerOperation>& param) { return std::string(param.param.name); });

// --- one controller per run

TEST_F(AdsManagerTest, AScreenThatCarriesItsOwnControllerLosesItAtOnceAndTheFirstGoesOn) {
    AdsManager& first = Manager();
    // A mark on the first controller: if the copy took over or reset it, the counter would no
    // longer read 2.
    first.PauseCounter = 2;
    engine().RegisterScreen("Other", [](Engine& e) {
        // The copy gets a child object so that the test can tell removal of the whole object from
        // removal of the component alone.
        GameObject& carrier = e.CreateObject("AdsManager");
        e.CreateObject("Child", &carrier);
        carrier.AddComponent<AdsManager>().BannerAdId = "SECOND";
    });
    // The change happens in the next frame. Scene events go to a list of their own in the trace,
    // so the change itself does not disturb the check for an empty trace.
    engine().LoadScene("Other");
    Frames(1);
    EXPECT_TRUE(trace_.Take().empty()) << "the copy calls no network";
    EXPECT_EQ(engine().FindObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_EQ(engine().FindByName("Child"), nullptr) << "the whole object of the copy goes";
    EXPECT_EQ(&AdsManager::Instance(), &first);
    EXPECT_EQ(first.PauseCounter, 2);
    // Exactly one show call proves that the first controller still has its banner and that the
    // copy added none.
    first.ShowBanner();
    EXPECT_EQ(trace_.Take(), (Trace{"primary.banner.show"}));
}

TEST_F(AdsManagerTest, InstanceDuringAScreenBuildSetsUpAtOnce) {
    AdsManager* made = nullptr;
    // During a build the engine puts off creation steps until the build ends, so Instance has to
    // run the set-up itself, and the step that comes later must not repeat it.
    engine().RegisterScreen("Builds", [&](Engine&) { made = &AdsManager::Instance(); });
    engine().LoadScene("Builds");
    Frames(1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(engine().FindObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_NE(made->PrimaryInterstitial, nullptr);
    // The 11 calls are three to start the networks, three for the first banner, two for the
    // interstitial, two for the cache and one for the rewarded video. A repeated set-up would give
    // more.
    EXPECT_EQ(trace_.TakeCalls().size(), 11u) << "set up once, not twice";
}

// --- the fallback chain

struct ChainCase {
    const char* name;
    // Offers with fill before the controller exists, so what set-up loads or caches is ready when
    // the chain starts.
    std::vector<AdOffer> fillAtSetUp;
    // Offers that gain fill once set-up has loaded without it. The chain finds them only after
    // loading or caching again, except for the video network, which reports its current fill when
    // asked.
    std::vector<AdOffer> fillAfterSetUp;
    Trace expected;
};

class FallbackChain : public AdsFixture, public ::testing::WithParamInterface<ChainCase> {};

// The chain asks for the Primary interstitial three times, with a fresh one made after each of the
// first two refusals. Then come the video network, the cached interstitial, and the cached one
// again after a new request. It stops at the first offer it can show.
TEST_P(FallbackChain, ShowsTheFirstReadyOfferAndAlwaysLeavesAFreshInterstitialBehind) {
    for (AdOffer offer : GetParam().fillAtSetUp) ads().SetFill(offer, true);
    AdsManager& manager = Manager();
    for (AdOffer offer : GetParam().fillAfterSetUp) ads().SetFill(offer, true);
    manager.ShowInterstitial();
    EXPECT_EQ(trace_.Take(), GetParam().expected);
}

// The pair of calls that replaces an interstitial. It appears between attempts and once more at
// the end of every case, including the one where nothing was shown.
const Trace kFreshInterstitial = {"primary.interstitial.create", "primary.interstitial.load"};

// Puts the parts end to end in the order given. "FreshInterstitial", for example, joins 1, 2, 2
// and 2 entries into 7.
Trace Join(std::initializer_list<Trace> parts) {
    Trace out;
    for (const Trace& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Each case goes one step further down the chain than the one before it, so the traces share a
// growing beginning. "NothingReady" differs from "CachedOnRequest" only in the answer to the
// second cached.has and in the missing show.
INSTANTIATE_TEST_SUITE_P(
    EachOffer, FallbackChain,
    ::testing::Values(
        ChainCase{
            "LoadedInterstitial",
            {AdOffer::PrimaryInterstitial},
            {},
            Join({{"primary.interstitial.is_loaded=true", "primary.interstitial.show"}, kFreshInterstitial})},
        ChainCase{"FreshInterstitial",
                  {},
                  {AdOffer::PrimaryInterstitial},
                  Join({{"primary.interstitial.is_loaded=false"},
                        kFreshInterstitial,
                        {"primary.interstitial.is_loaded=true", "primary.interstitial.show"},
                        kFreshInterstitial})},
        ChainCase{"VideoDefault",
                  {},
                  {AdOffer::VideoDefault},
                  Join({{"primary.interstitial.is_loaded=false"},
                        kFreshInterstitial,
                        {"primary.interstitial.is_loaded=false"},
                        kFreshInterstitial,
                        {"primary.interstitial.is_loaded=false", "video.is_ready:default=true",
                         "video.show:default"},
                        kFreshInterstitial})},
        ChainCase{"CachedInterstitial",
                  {AdOffer::CachedInterstitial},
                  {},
                  Join({{"primary.interstitial.is_loaded=false"},
                        kFreshInterstitial,
                        {"primary.interstitial.is_loaded=false"},
                        kFreshInterstitial,
                        {"primary.interstitial.is_loaded=false", "video.is_ready:default=false",
                         "cached.has=true", "cached.show"},
                        kFreshInterstitial})},
        ChainCase{"CachedOnRequest",
                  {},
                  {AdOffer::CachedInterstitial},
                  Join({{"primary.interstitial.is_loaded=false"},
                        kFreshInterstitial,
                        {"primary.interstitial.is_loaded=false"},
                        kFreshInterstitial,
                        {"primary.interstitial.is_loaded=false", "video.is_ready:default=false",
                         "cached.has=false", "cached.cache:interstitial", "cached.has=true", "cached.show"},
                        kFreshInterstitial})},
        ChainCase{"NothingReady",
                  {},
                  {},
                  Join({{"primary.interstitial.is_loaded=false"},
                        kFreshInterstitial,
                        {"primary.interstitial.is_loaded=false"},
                        kFreshInterstitial,
                        {"primary.interstitial.is_loaded=false", "video.is_ready:default=false",
                         "cached.has=false", "cached.cache:interstitial", "cached.has=false"},
                        kFreshInterstitial})}),
    [](const ::testing::TestParamInfo<ChainCase>& param) { return std::string(param.param.name); });

// --- short chains

TEST_F(AdsManagerTest, ShortChainsAskOnlyTheirOwnOffers) {
    // The fill is set before set-up, so the interstitial loaded there is ready for the first short
    // chain.
    AdsManager& manager = Manager({AdOffer::PrimaryInterstitial});
    manager.ShowCachedOnPaint();
    EXPECT_EQ(trace_.Take(), (Trace{"cached.has=false", "primary.interstitial.is_loaded=true",
                                    "primary.interstitial.show", "cached.cache:interstitial"}));
    // Unlike the fallback chain, the call before this one did not make a fresh interstitial after
    // showing, so even with fill still on there is none loaded.
    manager.ShowPrimaryInter();
    EXPECT_EQ(trace_.Take(), (Trace{"primary.interstitial.is_loaded=false"}))
        << "a shown interstitial is used up";
    manager.ShowVideoInter();
    EXPECT_EQ(trace_.Take(), (Trace{"log:sdfsdfs", "video.is_ready:default=false"}));
    // This takes effect without a load call: the same question that was just answered false is
    // answered true in the next chain.
    ads().SetFill(AdOffer::VideoDefault, true);
    // The Primary interstitial is still used up, so this call goes on to the third offer. It
    // caches for the next time whichever offer was shown.
    manager.ShowCachedOnPaint();
    EXPECT_EQ(trace_.Take(),
              (Trace{"cached.has=false", "primary.interstitial.is_loaded=false",
                     "video.is_ready:default=true", "video.show:default", "cached.cache:interstitial"}));
}

// --- rewarded videos

struct CoinsCase {
    const char* name;
    std::vector<AdOffer> fill;
    Trace expected;
    // The expected isforfreecoins after the call: it stays true while a started video may still
    // bring an outcome, and is false when no video could start.
    bool flag;
};

class RewardedForCoins : public AdsFixture, public ::testing::WithParamInterface<CoinsCase> {};

// Runs the free-coins offer with its flag already raised. The Primary video is asked first, the
// video network only if that one is not loaded, and a new Primary video is requested at the end in
// every case.
TEST_P(RewardedForCoins, ShowsThePrimaryVideoElseTheVideoNetworksAndAlwaysRequestsANewOne) {
    SetConfig(IdsConfig());
    AdsManager& manager = Manager();
    for (AdOffer offer : GetParam().fill) ads().SetFill(offer, true);
    // The Primary video loaded at set-up had no fill; load it again with the case's fill.
    manager.rewardBasedVideo->Load("RV");
    trace_.Take();
    // Starting from true means that the false expected in "Neither" must have been written by the
    // call.
    manager.isforfreecoins = true;
    manager.ShowRewardedAdForCoins();
    EXPECT_EQ(trace_.Take(), GetParam().expected);
    EXPECT_EQ(manager.isforfreecoins, GetParam().flag);
}

// "Primary" gives fill to both networks, which shows that the order decides and that the second is
// not even asked.
INSTANTIATE_TEST_SUITE_P(
    EachNetwork, RewardedForCoins,
    ::testing::Values(CoinsCase{"Primary",
                                {AdOffer::PrimaryRewarded, AdOffer::VideoRewarded},
                                {"primary.rewarded.is_loaded=true", "primary.rewarded.show",
                                 "primary.rewarded.load:RV"},
                                true},
                      CoinsCase{"Video",
                                {AdOffer::VideoRewarded},
                                {"primary.rewarded.is_loaded=false", "video.is_ready:rewardedVideo=true",
                                 "video.show:rewardedVideo", "primary.rewarded.load:RV"},
                                true},
                      CoinsCase{"Neither",
                                {},
                                {"primary.rewarded.is_loaded=false", "video.is_ready:rewardedVideo=false",
                                 "primary.rewarded.load:RV"},
                                false}),
    [](const ::testing::TestParamInfo<CoinsCase>& param) { return std::string(param.param.name); });

// With no fill anywhere, the call goes through the whole fallback chain. The test checks only its
// two ends, since the chain has its own suite.
TEST_F(AdsManagerTest, ShowRewardedVideoAdFallsBackToTheChainAndRequestsBothVideos) {
    SetConfig(IdsConfig());
    AdsManager& manager = Manager();
    manager.isforfreecoins = true;
    manager.ShowRewardedVideoAd();
    Trace trace = trace_.Take();
    // Guards the reads of the second entry and of the last two, which would be out of range in a
    // shorter trace.
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(trace.front(), "primary.rewarded.is_loaded=false");
    EXPECT_EQ(trace[1], "primary.interstitial.is_loaded=false") << "the fallback chain";
    // Both requests come after the chain, so they are made even though no rewarded video was
    // shown.
    EXPECT_EQ(Trace(trace.end() - 2, trace.end()),
              (Trace{"primary.rewarded.load:RV", "cached.cache:rewarded"}));
    EXPECT_TRUE(manager.isforfreecoins) << "left untouched";
}

// --- outcomes

struct OutcomeCase {
    ShowResult result;
    std::string line;
    bool watched;
};

class VideoOutcome : public AdsFixture, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(VideoOutcome, OutsideTheOfferWritesItsLineAndAFailureShowsAFullScreenAdvertisement) {
    AdsManager& manager = Manager({AdOffer::VideoRewarded});
    // Set before the show call, so the simulated network has its result in place when the outcome
    // falls due in the next frame.
    ads().SetVideoResult(GetParam().result);
    manager.ShowVideoRewardedAd();
    // The video is shown without an is_ready call, unlike in the free-coins offer, so the trace
    // holds one entry.
    EXPECT_EQ(trace_.Take(), (Trace{"video.show:rewardedVideo"})) << "it asks nothing first";
    Frames(1);
    Trace trace = trace_.Take();
    ASSERT_FALSE(trace.empty()) << "the outcome arrives at the next frame";
    EXPECT_EQ(trace.front(), GetParam().line);
    if (GetParam().result == ShowResult::Failed) {
        // Stops the test before the second entry is read if the failure wrote only its line.
        ASSERT_GE(trace.size(), 2u);
        EXPECT_EQ(trace[1], "primary.interstitial.is_loaded=false");
    } else {
        EXPECT_EQ(trace.size(), 1u);
    }
}

TEST_P(VideoOutcome, WithinTheOfferWritesItsLineAndHandsTheOutcomeToTheMenu) {
    CoinsProbe& menu = engine().CreateObject("MainUI").AddComponent<CoinsProbe>();
    AdsManager& manager = Manager({AdOffer::VideoRewarded});
    ads().SetVideoResult(GetParam().result);
    // The Primary video has no fill here, so the offer goes to the video network, whose outcome
    // carries one of the three results.
    manager.ShowRewardedAdForCoins();
    trace_.Take();
    EXPECT_TRUE(manager.isforfreecoins);
    EXPECT_TRUE(menu.outcomes.empty());
    Frames(1);
    // The line stands alone even for Failed: within the offer a failure does not start the
    // fallback chain, as it does outside it.
    EXPECT_EQ(trace_.Take(), (Trace{GetParam().line}));
    // Comparing the whole list also proves that the menu was told exactly once.
    EXPECT_EQ(menu.outcomes, (std::vector<bool>{GetParam().watched}));
    // The flag falls once the outcome is handed over, so a later video for another occasion does
    // not pay again.
    EXPECT_FALSE(manager.isforfreecoins);
}

INSTANTIATE_TEST_SUITE_P(
    ThreeResults, VideoOutcome,
    ::testing::Values(OutcomeCase{ShowResult::Failed, "error:The ad failed to be shown.", false},
                      OutcomeCase{ShowResult::Skipped, "log:The ad was skipped before reaching the end.",
                                  false},
                      OutcomeCase{ShowResult::Finished, "log:The ad was successfully shown.", true}));

TEST_F(AdsManagerTest, APrimaryRewardPaysTheOfferAndWritesTheReward) {
    CoinsProbe& menu = engine().CreateObject("MainUI").AddComponent<CoinsProbe>();
    // Filled before set-up, so the video that set-up requests is loaded and the offer uses it
    // before asking the video network.
    AdsManager& manager = Manager({AdOffer::PrimaryRewarded});
    manager.ShowRewardedAdForCoins();
    trace_.Take();
    Frames(1);
    // The simulated network supplies the amount and the type. The menu does not get them, only
    // that the video was watched.
    EXPECT_EQ(trace_.Take(), (Trace{"log:User rewarded with: 100 coins"}));
    EXPECT_EQ(menu.outcomes, (std::vector<bool>{true}));
    EXPECT_FALSE(manager.isforfreecoins);
}

TEST_F(AdsManagerTest, APrimaryVideoWithoutRewardPaysNothingAndTheOfferStaysOpenForTheNextReward) {
    CoinsProbe& menu = engine().CreateObject("MainUI").AddComponent<CoinsProbe>();
    AdsManager& manager = Manager({AdOffer::PrimaryRewarded});
    ads().SetPrimaryReward(false);
    manager.ShowRewardedAdForCoins();
    trace_.Take();
    // A reward arrives after one frame, so a second frame leaves room for a late one before the
    // test concludes that none comes.
    Frames(2);
    EXPECT_TRUE(trace_.Take().empty());
    // The menu hears nothing at all, not even a false outcome, so it cannot tell this from a video
    // still running.
    EXPECT_TRUE(menu.outcomes.empty());
    EXPECT_TRUE(manager.isforfreecoins);

    // A rewarded video shown for another occasion now pays the free coins.
    ads().SetPrimaryReward(true);
    // The earlier offer ended by requesting a new Primary video, so one is loaded for this call.
    // The raised flag, not the method that showed the video, decides whether a reward goes to the
    // menu.
    manager.ShowRewardedVideoAd();
    Frames(1);
    EXPECT_EQ(menu.outcomes, (std::vector<bool>{true}));
    EXPECT_FALSE(manager.isforfreecoins);
}

TEST_F(AdsManagerTest, ARewardOutsideTheOfferIsOnlyWritten) {
    CoinsProbe& menu = engine().CreateObject("MainUI").AddComponent<CoinsProbe>();
    AdsManager& manager = Manager({AdOffer::PrimaryRewarded});
    // This method does not raise the free-coins flag, so the reward handler has only its line to
    // write.
    manager.ShowRewardedVideoAd();
    trace_.Take();
    Frames(1);
    EXPECT_EQ(trace_.Take(), (Trace{"log:User rewarded with: 100 coins"}));
    EXPECT_TRUE(menu.outcomes.empty());
}

TEST_F(AdsManagerTest, TheRewardAmountIsWrittenInItsShortestDecimalForm) {
    AdsManager& manager = Manager();
    // The amounts cover the edges of the number format: 100.0 loses its fraction, 0.1 shows no
    // binary rounding error, 1e21 is written out without an exponent, and a negative value keeps
    // its sign.
    for (auto [amount, text] : {std::pair{100.0, "100"},
                                {2.5, "2.5"},
                                {0.1, "0.1"},
                                {1e21, "1000000000000000000000"},
                                {-3.0, "-3"}}) {
        // Calls the handler directly, so no video has to be shown and no frame has to pass before
        // the line is written.
        manager.HandleRewardBasedVideoRewarded(*manager.rewardBasedVideo, AdReward{"gems", amount});
        EXPECT_EQ(trace_.Take(), (Trace{std::string("log:User rewarded with: ") + text + " gems"}));
    }
}

// --- the hand-off

TEST_F(AdsManagerTest, AnOutcomeWithNoLiveMenuIsDroppedAndTheFlagClearedAllTheSame) {
    GameObject& hidden = engine().CreateObject("MainUI");
    CoinsProbe& menu = hidden.AddComponent<CoinsProbe>();
    // The object is switched off before the video starts and still exists when the outcome
    // arrives, so this covers a menu that is present but not active.
    hidden.SetActive(false);
    AdsManager& manager = Manager({AdOffer::VideoRewarded});
    manager.ShowRewardedAdForCoins();
    trace_.Take();
    Frames(1);
    EXPECT_TRUE(menu.outcomes.empty()) << "an inactive menu is not the live one";
    // Clearing the flag without a receiver matters, because a raised flag would let the next
    // reward pay for this finished offer.
    EXPECT_FALSE(manager.isforfreecoins);
    EXPECT_EQ(trace_.Take(), (Trace{"log:The ad was successfully shown."}));
}

TEST_F(AdsManagerTest, AnOutcomeAfterTheMenuLeftIsDropped) {
    // No reference to the probe is kept, because the screen change destroys it and reading its
    // outcomes later would touch freed memory.
    engine().CreateObject("MainUI").AddComponent<CoinsProbe>();
    AdsManager& manager = Manager({AdOffer::VideoRewarded});
    manager.ShowRewardedAdForCoins();
    // The change is due in the next frame, the same one that brings the video's outcome.
    engine().LoadScene("Screen");
    Frames(1);
    // Confirms that the menu really left, so the cleared flag below was not the work of a live
    // receiver.
    EXPECT_TRUE(engine().FindObjectsOfType<CoinsProbe>().empty());
    EXPECT_FALSE(manager.isforfreecoins);
}

// --- bindings

TEST_F(AdsManagerTest, PublicOperationsCanBeCalledByName) {
    ScriptRegistry registry;
    // Makes the controller's operations callable by their names as text. The registry starts
    // without them, so this has to come before the first Call.
    RegisterAdsScripts(registry);
    AdsManager& manager = Manager();
    // An empty answer means the call went through; a refused call returns a text, as the last
    // check of this test expects.
    EXPECT_EQ(registry.Call(engine(), "AdsManager", "ShowInterstitialOnPause", {}), "");
    EXPECT_EQ(manager.PauseCounter, 0);
    // TakeCalls leaves out log lines, so the count covers network calls only. It also empties the
    // trace for the next check.
    EXPECT_EQ(trace_.TakeCalls().size(), 4u);
    EXPECT_EQ(registry.Call(engine(), "AdsManager", "ShowBanner", {}), "");
    EXPECT_EQ(trace_.Take(), (Trace{"primary.banner.show"}));
    // HandleShowResult is a method of the controller but not one of the registered names, so the
    // call by name is refused.
    EXPECT_NE(registry.Call(engine(), "AdsManager", "HandleShowResult", {}), "")
        << "internal operations stay inside";
}
