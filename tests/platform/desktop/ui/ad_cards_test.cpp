// The simulated advertisements as full-screen cards that the player closes.
#ifdef HAULAGE_DESKTOP

#include "platform/desktop/ui/ad_cards.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/core/engine.h"

using namespace hg;
using namespace hg::desktop;

namespace {

// The order of the members matters: the advertisements are built on the engine and the cards on
// both, and destruction runs the other way round. The result stays empty until the video's
// callback has run, which tells "no answer yet" from any real answer.
struct Cards {
    Engine engine;
    SimulatedAds ads{engine};
    AdCards cards{engine, &ads};
    std::optional<ShowResult> result;

    // The advertisements are served after the engine's frame, so an answer caused by a tap is read
    // only after running some frames.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.RunFrame();
            ads.DeliverDue();
        }
    }
    void ShowRewardedVideo() {
        // The offer is filled and the network initialized before the show call, so that there is a
        // video to put up.
        ads.SetFill(AdOffer::VideoRewarded, true);
        ads.Networks().video.Initialize("game");
        ads.Networks().video.Show(std::string(kRewardedVideoPlacement), [this](ShowResult r) { result = r; });
    }
    double now() const { return engine.realTime(); }
};

TEST(AdCards, RewardedVideoSkippedReportsSkipped) {
    Cards c;
    c.ShowRewardedVideo();
    auto card = c.cards.Current(c.now());
    ASSERT_TRUE(card.has_value());
    EXPECT_TRUE(card->rewarded);
    c.Frames(30);
    EXPECT_FALSE(c.result.has_value()) << "the video stays up until the player acts";
    EXPECT_TRUE(c.cards.Tap(UiRenderer::CardSkipButton(), c.now()));
    c.Frames(2);
    ASSERT_TRUE(c.result.has_value());
    EXPECT_EQ(*c.result, ShowResult::Skipped);
    EXPECT_FALSE(c.cards.Current(c.now()).has_value());
}

TEST(AdCards, RewardedVideoWatchedToTheEndReportsFinished) {
    Cards c;
    c.ShowRewardedVideo();
    // At 60 frames a second this covers the whole video, and the 5 extra frames keep rounding from
    // leaving it a moment short.
    c.Frames(static_cast<int>(AdCards::kVideoSeconds * 60) + 5);
    c.cards.Tap(UiRenderer::CardCloseButton(), c.now());
    c.Frames(2);
    ASSERT_TRUE(c.result.has_value());
    EXPECT_EQ(*c.result, ShowResult::Finished);
}

TEST(AdCards, InterstitialClosesOnlyAfterAMoment) {
    Cards c;
    c.ads.SetFill(AdOffer::CachedInterstitial, true);
    c.ads.Networks().cached.CacheInterstitial(CachedAdLocation::HomeScreen);
    // The cached advertisement gets a frame to arrive before it is asked to show.
    c.Frames(1);
    c.ads.Networks().cached.ShowInterstitial(CachedAdLocation::HomeScreen);
    ASSERT_EQ(c.ads.OpenAdvertisements().size(), 1u);
    // The return value says that the tap was used up, not that the card closed; the count two
    // frames later shows the card still open.
    EXPECT_TRUE(c.cards.Tap(UiRenderer::CardCloseButton(), c.now())) << "the card takes every tap";
    c.Frames(2);
    EXPECT_EQ(c.ads.OpenAdvertisements().size(), 1u) << "too early to close";
    // The two frames already run come on top of this wait, so the closing time has surely passed
    // when Back is pressed.
    c.Frames(static_cast<int>(AdCards::kClosableAfter * 60));
    c.cards.Back(c.now());
    c.Frames(2);
    EXPECT_TRUE(c.ads.OpenAdvertisements().empty());
    EXPECT_FALSE(c.cards.Current(c.now()).has_value());
}

TEST(AdCards, NoCardTakesNoTap) {
    Cards c;
    // False leaves the tap free for whatever lies under the cards.
    EXPECT_FALSE(c.cards.Tap({0, 0}, c.now()));
}

}  // namespace

#endif
