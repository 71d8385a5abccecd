// The thanks screen of a game that cannot close itself: drawn by the game (its backdrop and its card,
// not a blank page), and its button taken by a tap.
#ifdef HAULAGE_DESKTOP

#include "app/thanks_screen.h"

#include <gtest/gtest.h>

#include "platform/desktop/picture_fixture.h"

using namespace hg;
using hg::testing::PictureTest;
using hg::testing::Shot;

namespace {

TEST_F(PictureTest, TheThanksScreenIsDrawnAndItsButtonPlaysAgain) {
    OPEN_OR_SKIP({}, true);
    int taps = 0;
    RegisterThanksScreen(engine(), [&taps] { ++taps; });
    Run(2.5);
    engine().LoadScene(kThanksScreen);
    Run(0.5);
    ASSERT_EQ(engine().sceneName(), kThanksScreen);
    const Shot shot = Draw("thanks_screen");
    EXPECT_GT(shot.LuminanceSpread(), 20) << "a screen of its own, not a blank page";
    const Shot::Rgb sky = shot.Mean(0, 0, 1280, 60), ground = shot.Mean(0, 660, 1280, 720);
    EXPECT_GT(sky.r, sky.b) << "a dusk sky above, with no banner over it";
    EXPECT_GT(sky.luminance(), ground.luminance() + 20) << "the ground below";
    Tap("ThanksText");
    EXPECT_EQ(taps, 0) << "only the button plays again";
    Tap("PlayAgain");
    EXPECT_EQ(taps, 1);
}

}  // namespace

#endif
