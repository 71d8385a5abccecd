/*
 * Checks the panel animator and the icon shake on a small screen built on a bare engine with
 * tweening installed, by reading transforms after a counted number of frames. The setup boots the
 * screen, notes the frame number and runs one frame, so the animator has started before a test
 * body begins. The timings count sixty frames to a second, and several tests lower the time scale
 * almost to zero to show that the motion follows real time.
 */
#include "menu/move_ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/services.h"
#include "platform/tween/tween.h"

using namespace hg;

namespace {

// A screen with a panel animator on a canvas, one panel in view and one sent out.
struct PanelScreen : ::testing::Test {
    void SetUp() override {
        // The builder captures the fixture and refills its pointers, so they follow the objects of
        // the screen built last.
        engine.RegisterScreen("Panels", [this](Engine& e) {
            GameObject& canvas = e.CreateObject("Canvas");
            animator = &canvas.AddComponent<MoveUI>();
            // Back eases run past the ends of their range, which the test of panels already in
            // place depends on.
            animator->EaseInwards = Ease::OutBack;
            animator->EaseOutwards = Ease::InBack;
            play = &e.CreateObject("PlayPanel", &canvas);
            pause = &e.CreateObject("PausePanel", &canvas);
            pause->transform().SetLocalPosition({-4000, 20, 0});
            button = &e.CreateObject("Button", &canvas);
        });
        engine.Boot("Panels");
        // Taken before the first frame, so it marks the start from which the wobble's cycles are
        // counted.
        bootFrame = engine.frame();
        engine.RunFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame();
    }
    float X(GameObject* o) const { return o->transform().localPosition().x; }

    Engine engine;
    // Declared after the engine and therefore destroyed before it.
    std::unique_ptr<Subsystem> tweener = InstallTweening(engine);
    MoveUI* animator = nullptr;
    GameObject* play = nullptr;
    GameObject* pause = nullptr;
    GameObject* button = nullptr;
    uint64_t bootFrame = 0;
};

}  // namespace

// At this time scale 60 frames are only 0.0001 s of game time, so panels moved by scaled time
// would hardly leave their places. An InTime of 1 must take 60 frames and 0.5 must take 30.
TEST_F(PanelScreen, PausePanelSlidesInItsTimeOfRealTimeWhileTheLevelIsPaused) {
    for (float inTime : {1.0f, 0.5f}) {
        SCOPED_TRACE(inTime);
        engine.SetTimeScale(0.0001f);
        animator->InTime = inTime;
        // The first pass leaves the panels swapped, so both are put back before the second.
        pause->transform().SetLocalPosition({-4000, 20, 0});
        play->transform().SetLocalPosition({0, 0, 0});
        animator->AdjustPanel(pause, play);
        int frames = static_cast<int>(std::lround(inTime * 60));
        Frames(frames - 1);
        // One frame early neither panel has arrived; one frame later both must sit exactly on
        // their targets, not merely near them.
        EXPECT_NE(X(pause), 0.0f);
        EXPECT_NE(X(play), -4000.0f);
        Frames(1);
        EXPECT_EQ(X(pause), 0.0f);
        EXPECT_EQ(X(play), -4000.0f);
        EXPECT_EQ(pause->transform().localPosition().y, 20.0f);
        EXPECT_TRUE(pause->activeSelf() && play->activeSelf()) << "nothing is switched on or off";
    }
}

TEST_F(PanelScreen, PanelsAlreadyInPlaceStayThereDespiteOvershootingEases) {
    // Tweens such as the animator's own wobble may already be running, so only the increase is
    // compared.
    size_t before = Tween::ActiveCount();
    animator->AdjustPanel(play, pause);  // play is at 0, pause at -4000
    EXPECT_EQ(Tween::ActiveCount(), before + 2);
    // Checked on every frame because an overshoot would show only midway; a move of zero length
    // must stay zero whatever the ease returns.
    for (int f = 0; f < 70; ++f) {
        Frames(1);
        ASSERT_EQ(X(play), 0.0f);
        ASSERT_EQ(X(pause), -4000.0f);
    }
}

TEST_F(PanelScreen, TwoDoScaleCallsGrowTheButtonByTwoOnEveryAxis) {
    // Unequal scales tell adding from multiplying: adding 2 gives 3, 2.5 and 4, while a factor of
    // 3 would give 3, 1.5 and 6.
    button->transform().SetLocalScale({1, 0.5f, 2});
    animator->DoScale(button);
    Frames(20);
    animator->DoScale(button);
    Frames(60);
    Vec3 s = button->transform().localScale();
    EXPECT_NEAR(s.x, 3.0f, 1e-5f);
    EXPECT_NEAR(s.y, 2.5f, 1e-5f);
    EXPECT_NEAR(s.z, 4.0f, 1e-5f);
}

TEST_F(PanelScreen, AdjustTrailerScalesOneInAndTheOtherAway) {
    GameObject& shown = engine.CreateObject("TrailerA");
    GameObject& hidden = engine.CreateObject("TrailerB");
    shown.transform().SetLocalScale({0, 0, 0});
    animator->AdjustTrailer(shown, hidden);
    Frames(60);
    EXPECT_TRUE(shown.transform().localScale() == (Vec3{0.7f, 0.7f, 0.7f}));
    EXPECT_TRUE(hidden.transform().localScale() == Vec3::Zero());
}

TEST_F(PanelScreen, TheAnimatorWobblesOnRealTimeAndIsHomeAtEachCycleEnd) {
    GameObject& canvas = animator->gameObject();
    engine.SetTimeScale(0.0001f);
    // The wobble started with the screen; a cycle is 1.5 s, 90 frames.
    Frames(44);
    // The setup ran one frame, so this is frame 45 of 90, halfway through the cycle.
    Quat mid = canvas.transform().localRotation();
    // A quaternion and its negative are the same rotation, hence the absolute value; below 0.99999
    // means turned by more than about half a degree.
    EXPECT_LT(std::abs(mid.w), 0.99999f) << "turned away from its start";
    while (engine.frame() < bootFrame + 90) Frames(1);
    EXPECT_NEAR(std::abs(canvas.transform().localRotation().w), 1.0f, 1e-6f);
}

TEST_F(PanelScreen, AScreenWithTheAnimatorStartsAtTimeScaleOne) {
    engine.SetTimeScale(0.0001f);  // left from a paused level
    engine.LoadScene("Panels");
    engine.RunFrame();
    EXPECT_EQ(engine.timeScale(), 1.0f);
}

TEST_F(PanelScreen, IconShakeIsBackAtFullStrengthAtTheStartOfEveryCycle) {
    GameObject& icon = engine.CreateObject("Icon");
    icon.transform().SetLocalPosition({300, 200, 0});
    icon.AddComponent<IconShake>();
    engine.SetTimeScale(0.0001f);
    Frames(1);  // its start
    const Vec3 home{300, 200, 0};
    for (int cycle = 0; cycle < 3; ++cycle) {
        // The peaks of the first 12 and last 13 frames show the shake fading within a cycle.
        // Repeating this three times shows that it restarts at full strength, and measuring from a
        // fixed home would reveal any drift from cycle to cycle.
        float early = 0, late = 0;
        for (int f = 1; f <= 60; ++f) {
            Frames(1);
            float d = Vec3::Distance(icon.transform().localPosition(), home);
            if (f <= 12) early = std::max(early, d);
            if (f >= 48) late = std::max(late, d);
        }
        EXPECT_NEAR(early, 10.0f, 1e-3f) << "cycle " << cycle;
        EXPECT_LT(late, 2.5f) << "cycle " << cycle;
    }
}
