/*
 * Checks that one rewarded-video outcome pays 100 coins or nothing, shows its message at once and
 * takes the pop-up away 2 s later. Some tests hand the outcome straight to OnFreeCoinsResult;
 * others press the button and let the simulated ads deliver it through AdsManager on a later
 * frame. The balance changes in RunState at once, while the store and the balance label are
 * checked a frame later. A seed has to be in place before EnterMenu, which loads the balance from
 * it.
 */
#include <algorithm>
#include <climits>

#include "ads/ads_manager.h"
#include "menu/menu_fixture.h"
#include "platform/ads/simulated_ads.h"
#include "platform/core/scripting.h"

using namespace hg;
using namespace hg::testing;

namespace {
const char* kRewarded = "100 Coins Rewarded. Enjoy";
const char* kSkipped = "Ad Skipped Or Not Available. Retry";
}  // namespace

class FreeCoins : public MenuFixture {
  protected:
    bool PopUpShown() { return Active("FreeCoinsRewardedOrNotPopUp"); }
    // The same name appears once for each routine still running, so the count tells overlapping
    // outcomes apart from a single one. One copy of the list is kept because both iterators must
    // come from the same container.
    long RunningResultRoutines() {
        const auto names = engine().RunningRoutineNames();
        return std::count(names.begin(), names.end(), "RewardedAdForFreeCoinsResultCo");
    }
};

namespace {
struct OutcomeCase {
    bool watched;
    const char* message;
    int32_t paid;
};
}  // namespace

class FreeCoinsOutcome : public FreeCoins, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(FreeCoinsOutcome, PaysAndShowsTheMessageForTwoSecondsOfRealTime) {
    Seed({{"TotalMoney", 50}});
    EnterMenu();
    Time::SetTimeScale(0.01f);  // the pop-up keeps its 2 s whatever the time scale
    Ui().OnFreeCoinsResult(GetParam().watched);
    EXPECT_EQ(RunState::TotalMoney, 50 + GetParam().paid);
    EXPECT_EQ(TextOf("FreeCoinsAdResultText"), GetParam().message);
    EXPECT_TRUE(PopUpShown());
    Frames(1);
    EXPECT_EQ(Stored("TotalMoney"), 50 + GetParam().paid);
    EXPECT_EQ(TextOf("TotalMoneyText"), std::to_string(50 + GetParam().paid));
    // One frame is already gone, so this reaches frame 119 of the 120 that make 2 s; the next one
    // ends the pop-up. A wait on scaled time would last 200 s here.
    Frames(118);
    EXPECT_TRUE(PopUpShown());
    Frames(1);
    EXPECT_FALSE(PopUpShown());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, FreeCoinsOutcome,
                         ::testing::Values(OutcomeCase{true, kRewarded, 100},
                                           OutcomeCase{false, kSkipped, 0}));

TEST_F(FreeCoins, TwoOutcomesInQuickSuccessionEachRunTheirCourse) {
    EnterMenu();
    Ui().OnFreeCoinsResult(true);
    Seconds(0.5);
    Ui().OnFreeCoinsResult(true);
    Ui().OnFreeCoinsResult(false);
    EXPECT_EQ(RunState::TotalMoney, 200) << "each watched outcome pays";
    EXPECT_EQ(TextOf("FreeCoinsAdResultText"), kSkipped) << "the label shows the later outcome";
    // The first routine started at 0 s and the other two at 0.5 s. This step reaches 2.05 s, past
    // the first end at 2.0 s; the last 0.5 s passes the ends of the others at 2.5 s.
    Seconds(1.55);
    EXPECT_FALSE(PopUpShown()) << "the first routine to end hides the pop-up";
    EXPECT_EQ(RunningResultRoutines(), 2);
    Seconds(0.5);
    EXPECT_EQ(RunningResultRoutines(), 0);
}

TEST_F(FreeCoins, RewardSaturatesAtTheLargestBalance) {
    // Adding 100 would pass INT_MAX by 70, so the sum has to stop at the limit instead of
    // overflowing.
    Seed({{"TotalMoney", INT_MAX - 30}});
    EnterMenu();
    Ui().OnFreeCoinsResult(true);
    EXPECT_EQ(RunState::TotalMoney, INT_MAX);
    Frames(1);
    EXPECT_EQ(Stored("TotalMoney"), INT_MAX);
}

TEST_F(FreeCoins, TheRoutineCanBeStartedByItsName) {
    EnterMenu();
    ASSERT_TRUE(
        ScriptRegistry::Global().Call(engine(), "MainUI", "RewardedAdForFreeCoinsResultCo", {true}).empty());
    // No frame has run since the start, so the routine has to pay before its first wait.
    EXPECT_EQ(RunState::TotalMoney, 100);
    const auto names = engine().RunningRoutineNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "RewardedAdForFreeCoinsResultCo"), names.end());
}

namespace {
struct OfferCase {
    const char* offer;        // the one rewarded offer with fill, or "" for none
    const char* videoResult;  // how the video network's video ends
    int32_t paid;
    const char* message;  // nullptr: no outcome, no pop-up
};
}  // namespace

class FreeCoinsOffer : public FreeCoins, public ::testing::WithParamInterface<OfferCase> {
  protected:
    SimulatedAds& Ads() { return *SimulatedAdsFor(engine()); }
    // The fill is there from the app's start, when the advertising controller asks for its videos.
    void EnterMenuWithAds(const OfferCase& c) {
        if (*c.offer) {
            ASSERT_TRUE(Ads().SetFill(c.offer, true));
        }
        ASSERT_TRUE(Ads().SetVideoResult(c.videoResult));
        EnterMenu();
        AdsManager::Instance();
        Frames(1);
    }
};

TEST_P(FreeCoinsOffer, TheButtonPlaysAVideoAndItsOutcomeReachesThePopUp) {
    const OfferCase& c = GetParam();
    EnterMenuWithAds(c);
    ASSERT_TRUE(Press("OnFreeCoinsClick"));
    Frames(3);
    EXPECT_EQ(RunState::TotalMoney, c.paid);
    EXPECT_EQ(Stored("TotalMoney"), c.paid);
    EXPECT_EQ(PopUpShown(), c.message != nullptr);
    if (c.message) {
        EXPECT_EQ(TextOf("FreeCoinsAdResultText"), c.message);
    }
    // In the case without an outcome the flag is not checked, as c.message is null there.
    EXPECT_FALSE(AdsManager::Instance().isforfreecoins && c.message) << "an outcome clears the offer";
}

INSTANTIATE_TEST_SUITE_P(Offers, FreeCoinsOffer,
                         ::testing::Values(OfferCase{"video.rewarded", "finished", 100, kRewarded},
                                           OfferCase{"video.rewarded", "skipped", 0, kSkipped},
                                           OfferCase{"video.rewarded", "failed", 0, kSkipped},
                                           OfferCase{"primary.rewarded", "finished", 100, kRewarded},
                                           OfferCase{"", "finished", 0, nullptr}));

TEST_F(FreeCoins, AnOutcomeArrivingAfterTheMenuIsGoneIsDropped) {
    SimulatedAdsFor(engine())->SetFill("video.rewarded", true);
    EnterMenu();
    ASSERT_TRUE(Press("OnFreeCoinsClick"));
    ASSERT_TRUE(AdsManager::Instance().isforfreecoins);
    engine().LoadScene("PlayScene");  // the outcome comes at the next frame, after the screen change
    Frames(3);
    ASSERT_EQ(engine().sceneName(), "PlayScene");
    EXPECT_EQ(RunState::TotalMoney, 0);
    // The flag set by the press is cleared even though nothing was paid.
    EXPECT_FALSE(AdsManager::Instance().isforfreecoins);
}
