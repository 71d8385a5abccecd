#include <gtest/gtest.h>

#include "level/level_fixture.h"

using namespace hg;
using namespace hg::test;

namespace {

class AdBreaks : public testing::Test {
protected:
    void SetUp() override { screen.Frames(1); }
    bool OverlayUp() { return screen.ui().LoadingAd->activeSelf(); }
    LevelScreen screen;
};

TEST_F(AdBreaks, PauseThenResumeKeepsTheOverlayUpForTwoAndAHalfSecondsOfRealTime) {
    screen.ui().OnPause();
    EXPECT_TRUE(OverlayUp());
    screen.RunReal(0.5);
    screen.ui().OnResume();
    screen.RunReal(1.95);
    EXPECT_TRUE(OverlayUp());
    screen.RunReal(0.1);
    EXPECT_FALSE(OverlayUp());
    EXPECT_FALSE(screen.Running("LoadingAdonPause"));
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
    screen.ui().OnHome();
    screen.Frames(1);
    EXPECT_FALSE(screen.Running("LoadingAdonPause"));
}

}  // namespace
