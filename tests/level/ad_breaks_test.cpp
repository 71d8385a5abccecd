/*
 * Takes the play screen through its pause, level-complete and game-over breaks and checks when the
 * loading overlay shows and when an advertisement is requested. The tests call PlayUI directly,
 * advance the clock with RunReal, then read the overlay, the running coroutines and the event log.
 * Most timings are bracketed by one check just before the expected moment and one just after, so
 * the steps within a test add up and depend on their order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "level/level_fixture.h"

using namespace hg;
using namespace hg::test;

namespace {

class AdBreaks : public testing::Test {
  protected:
    void SetUp() override { screen.Frames(1); }
    bool OverlayUp() { return screen.ui().LoadingAd->activeSelf(); }
    // Real times of the frames in which a full-screen advertisement was asked for (the fallback
    // chain begins by asking whether the primary interstitial is loaded).
    std::vector<double> AdRequests() {
        std::vector<double> times;
        // One request can log the question several times in a frame, all with the same time, so
        // equal neighbours count once: 1.0, 1.0, 3.0 gives two requests.
        for (const RecordedEvent& e : screen.log().Find("ad", "primary.interstitial.is_loaded"))
            if (times.empty() || times.back() != e.real) times.push_back(e.real);
        return times;
    }
    LevelScreen screen;
};

TEST_F(AdBreaks, PauseThenResumeKeepsTheOverlayUpForTwoAndAHalfSecondsOfRealTime) {
    const double paused = screen.engine().realTime();
    screen.ui().OnPause();
    EXPECT_TRUE(OverlayUp());
    screen.RunReal(0.5);
    screen.ui().OnResume();
    // 0.5 + 1.95 = 2.45 s since the pause, and the next step makes 2.55 s: the time counts from
    // the pause, not from the resume.
    screen.RunReal(1.95);
    EXPECT_TRUE(OverlayUp());
    screen.RunReal(0.1);
    EXPECT_FALSE(OverlayUp());
    EXPECT_FALSE(screen.Running("LoadingAdonPause"));
    ASSERT_EQ(AdRequests().size(), 1u);
    EXPECT_NEAR(AdRequests()[0] - paused, 1.0, 1.0 / 60 + 1e-6);
}

TEST_F(AdBreaks, TwoOverlappingPauseBreaksRunSideBySideAndTheFirstTakesTheOverlayDown) {
    screen.ui().OnPause();
    screen.RunReal(0.5);
    screen.ui().OnResume();
    screen.RunReal(0.5);
    screen.ui().OnPause();
    EXPECT_EQ(screen.RunningCount("LoadingAdonPause"), 2u);
    screen.RunReal(1.55);  // 2.55 s after the first pause
    EXPECT_FALSE(OverlayUp());
    EXPECT_EQ(screen.RunningCount("LoadingAdonPause"), 1u);
    screen.RunReal(1.0);  // 2.55 s after the second
    EXPECT_FALSE(OverlayUp());
    EXPECT_EQ(screen.RunningCount("LoadingAdonPause"), 0u);
    EXPECT_EQ(AdRequests().size(), 2u);
}

TEST_F(AdBreaks, TheCompleteBreakRunsOnRealTimeBehindTheSlowedWorld) {
    screen.ui().OnLevelComplete();
    EXPECT_TRUE(OverlayUp());
    screen.RunReal(2.45);
    EXPECT_TRUE(OverlayUp());
    screen.RunReal(0.1);
    EXPECT_FALSE(OverlayUp());
}

TEST_F(AdBreaks, TheGameOverBreakFollowsTheTwoSecondWait) {
    PlayUI& ui = screen.ui();
    ui.StartCoroutine("OnGameOverCo", ui.OnGameOverCo(2.0f));
    EXPECT_FALSE(OverlayUp());
    screen.RunReal(2.05);
    EXPECT_TRUE(OverlayUp());
    screen.RunReal(2.35);  // 2.4 s after the break began
    EXPECT_TRUE(OverlayUp());
    screen.RunReal(0.15);
    EXPECT_FALSE(OverlayUp());
}

TEST_F(AdBreaks, GoingHomeDuringABreakEndsItWithTheScreen) {
    screen.ui().OnPause();
    screen.RunReal(0.5);
    // Home is pressed at 0.5 s, before the request due 1 s after the pause. Running on to about
    // 1.5 s shows that it never comes.
    screen.ui().OnHome();
    screen.Frames(1);
    EXPECT_FALSE(screen.Running("LoadingAdonPause"));
    screen.RunReal(1.0);
    EXPECT_TRUE(AdRequests().empty());
}

}  // namespace
