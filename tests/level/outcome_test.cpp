/*
 * Checks how a level ends, either completed or lost, and what each ending does to the coins, the
 * saved progress, the time scale and the menus. Most tests build a LevelScreen, let a frame pass,
 * and then call the trigger, collision or menu handler directly, so that one event can be examined
 * without driving to it. Coins live both in RunState::TotalMoney and in the saved "TotalMoney"
 * value, and completing a level has to keep the two equal. Both endings slow the game to a
 * hundredth of its speed, so whatever follows is awaited with RunReal, which counts real seconds.
 */
#include <gtest/gtest.h>

#include <climits>

#include "level/level_fixture.h"
#include "level/levelovr.h"
#include "level/on_fall.h"
#include "platform/scene/ui.h"

using namespace hg;
using namespace hg::test;

namespace {

// Fills the meter from empty to the point of completion. Each stay step adds 0.005 and the level
// completes at 0.99. On paper 198 steps would do, but the rounded float sum is still just below
// 0.99 then, so it takes the 199th.
void CompleteByParking(LevelScreen& screen) {
    Collider& zone = screen.ZoneCollider("FinalStop");
    screen.player().OnTriggerEnter(zone);
    for (int i = 0; i < 199; ++i) screen.player().OnTriggerStay(zone);
}

TEST(LevelComplete, PaysTheRewardSlowsTimeAndBringsInTheCompleteMenu) {
    // The lambda sets the state the level starts from. With four levels cleared, level 5 is the
    // next one due, so the counter goes to 5, and the reward of 500 turns 1000 coins into 1500.
    LevelScreen screen({5}, [] {
        RunState::TotalMoney = 1000;
        Prefs::SetInt("LevelCompleteT", 4);
    });
    screen.Frames(1);
    CompleteByParking(screen);
    PlayUI& ui = screen.ui();
    EXPECT_EQ(RunState::TotalMoney, 1500);
    EXPECT_EQ(Prefs::GetInt("TotalMoney"), 1500);
    EXPECT_EQ(ui.RewardTextOnComplete->text, "500");
    EXPECT_EQ(Prefs::GetInt("LevelCompleteT"), 5);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
    EXPECT_TRUE(screen.Running("LoadingAdOnComplete"));
    EXPECT_TRUE(ui.NextLevelButton->activeSelf());
    // At a time scale of 0.01 these 1.5 real seconds are only 0.015 seconds of game time, so the
    // panels arrive only if their slide runs on real time.
    screen.RunReal(1.5);
    EXPECT_NEAR(ui.LevelCompletePanel->transform().localPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(ui.PlayPanel->transform().localPosition().x, -4000.0f, 1e-3f);
}

// One row of the table: the level played, and the saved "LevelCompleteT" counter before and after
// completing it.
struct ProgressCase {
    int level;
    int clearedBefore;
    int clearedAfter;
};

class LevelProgress : public testing::TestWithParam<ProgressCase> {};

// The counter moves only when the level played is one above it: level 5 moves 4 to 5, but leaves 9
// alone, and level 3 leaves 4 alone. Level 16 is the last, so it does not move the counter even
// from 15 and offers no next level. The 500 coins are paid in every row, whether the counter moves
// or not.
TEST_P(LevelProgress, OnlyTheNextLevelToClearMovesTheCounterOn) {
    const ProgressCase c = GetParam();
    LevelScreen screen({c.level}, [&] { Prefs::SetInt("LevelCompleteT", c.clearedBefore); });
    screen.Frames(1);
    screen.ui().OnLevelComplete();
    EXPECT_EQ(Prefs::GetInt("LevelCompleteT"), c.clearedAfter);
    EXPECT_EQ(RunState::TotalMoney, 500);
    EXPECT_EQ(screen.ui().NextLevelButton->activeSelf(), c.level != 16);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelProgress,
                         testing::Values(ProgressCase{1, 0, 1}, ProgressCase{5, 4, 5}, ProgressCase{5, 9, 9},
                                         ProgressCase{3, 4, 4}, ProgressCase{15, 14, 15},
                                         ProgressCase{16, 15, 15}, ProgressCase{16, 3, 3}));

TEST(LevelComplete, ReplayingAClearedLevelPaysAgain) {
    LevelScreen screen({2}, [] { Prefs::SetInt("LevelCompleteT", 6); });
    screen.Frames(1);
    // The cargo's reward has to be set before the level completes. It replaces the 500 paid
    // otherwise, and is not added to it: the total is 750, not 1250.
    screen.ui().CargoReward(750);
    screen.ui().OnLevelComplete();
    EXPECT_EQ(Prefs::GetInt("LevelCompleteT"), 6);
    EXPECT_EQ(Prefs::GetInt("TotalMoney"), 750);
    EXPECT_EQ(screen.ui().RewardTextOnComplete->text, "750");
}

TEST(LevelComplete, CoinsSaturateInsteadOfOverflowing) {
    // The reward of 500 would go 400 past the largest int, and signed overflow is undefined in
    // C++, so the sum has to be limited before it is stored.
    LevelScreen screen({1}, [] { RunState::TotalMoney = INT32_MAX - 100; });
    screen.Frames(1);
    screen.ui().OnLevelComplete();
    EXPECT_EQ(RunState::TotalMoney, INT32_MAX);
    EXPECT_EQ(Prefs::GetInt("TotalMoney"), INT32_MAX);
}

TEST(LevelComplete, ALevelNumberOutsideTheListNeverMovesTheCounter) {
    // With 16 levels cleared, level 17 would pass as the next one due, so only a check against the
    // length of the list can keep the counter at 16.
    LevelScreen screen({17}, [] { Prefs::SetInt("LevelCompleteT", 16); });
    screen.Frames(1);
    screen.ui().OnLevelComplete();
    EXPECT_EQ(Prefs::GetInt("LevelCompleteT"), 16);
}

TEST(GameOver, AZoneFiresOnceAndTheMenuComesInAfterTwoSecondsOfRealTime) {
    LevelScreen screen;
    screen.Frames(1);
    PlayUI& ui = screen.ui();
    Collider& zone = screen.ZoneCollider("GameOver");
    screen.player().OnTriggerEnter(zone);
    // The zone switches itself off on first contact, which keeps a later contact from starting a
    // second routine.
    EXPECT_FALSE(zone.enabled());
    EXPECT_TRUE(ui.OverPanel->activeSelf());
    EXPECT_TRUE(ui.WaitPanelOver->activeSelf());
    EXPECT_EQ(screen.log().Count("sound", "GameOverSfx"), 1u);
    EXPECT_EQ(screen.RunningCount("OnGameOverCo"), 1u);
    // The two steps stand on either side of the two-second wait: at 1.9 seconds the game still
    // runs at full speed, at 2.05 it has slowed and the wait panel is gone.
    screen.RunReal(1.9);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    screen.RunReal(0.15);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
    EXPECT_FALSE(ui.WaitPanelOver->activeSelf());
    EXPECT_FALSE(ui.ParkingImage->activeSelf());
    EXPECT_TRUE(screen.Running("LoadingAdC"));
    screen.RunReal(1.5);
    EXPECT_NEAR(ui.GameOverPanel->transform().localPosition().x, 0.0f, 1e-3f);
    EXPECT_EQ(RunState::TotalMoney, 0);
    // A lost level pays nothing and does not even write the saved coin value, so the key must be
    // absent rather than zero.
    EXPECT_FALSE(Prefs::HasKey("TotalMoney"));
}

TEST(GameOver, DrivingIntoAZoneFiresItOnceEvenWhenTheTruckComesBack) {
    LevelScreen screen;
    screen.Frames(5);
    GameObject& truck = *screen.engine().FindWithTag("PlayerTractor");
    GameObject& zone = screen.Zone("GameOver");
    const Vec3 start = truck.transform().position();
    const Vec3 inside = zone.transform().position() + Vec3{0, 1.0f, 0};
    // Here physics finds the overlap, unlike in the test above. The truck is put in, taken out and
    // put in again, so the second visit would be a fresh entry if the zone's collider were still
    // on.
    TeleportObject(truck, inside, 0);
    screen.Frames(5);
    EXPECT_EQ(screen.RunningCount("OnGameOverCo"), 1u);
    EXPECT_FALSE(zone.GetComponent<BoxCollider>()->enabled());
    TeleportObject(truck, start, 0);
    screen.Frames(5);
    TeleportObject(truck, inside, 0);
    screen.Frames(5);
    // The first routine is still waiting at this point, so a second start would make the count
    // two.
    EXPECT_EQ(screen.RunningCount("OnGameOverCo"), 1u);
    EXPECT_EQ(screen.log().Count("sound", "GameOverSfx"), 1u);
}

TEST(GameOver, AZoneWhileThePlayPanelIsHiddenOnlySwitchesItselfOff) {
    LevelScreen screen;
    screen.Frames(1);
    // A hidden play panel means that play is already over, so the zone must not start the
    // game-over routine, though it still uses itself up.
    screen.ui().PlayPanel->SetActive(false);
    Collider& zone = screen.ZoneCollider("GameOver");
    screen.player().OnTriggerEnter(zone);
    EXPECT_FALSE(zone.enabled());
    EXPECT_FALSE(screen.Running("OnGameOverCo"));
}

TEST(GameOver, AWatchedBodyTouchingTheGroundTwiceStartsOneRoutine) {
    LevelScreen screen;
    screen.Frames(1);
    GameObject& cargo = screen.Zone("Cargo");
    OnFall* watch = cargo.GetComponent<OnFall>();
    ASSERT_NE(watch, nullptr);
    Collision ground;
    ground.gameObject = &screen.Zone("Terrain");
    // Both contacts come before another frame runs, as when a falling body bounces or lands on two
    // edges, so the guard has to take effect within the first call.
    watch->OnCollisionEnter(ground);
    watch->OnCollisionEnter(ground);
    EXPECT_EQ(screen.RunningCount("OnGameOverCo"), 1u);
    EXPECT_EQ(screen.log().Count("sound", "GameOverSfx"), 1u);
}

TEST(GameOver, AWatchedBodyTouchingSomethingElseStartsNothing) {
    LevelScreen screen;
    screen.Frames(1);
    OnFall* watch = screen.Zone("Cargo").GetComponent<OnFall>();
    ASSERT_NE(watch, nullptr);
    Collision trailer;
    // The load rests on the trailer in normal play, so this contact must not count as a fall.
    trailer.gameObject = screen.engine().FindWithTag("Trailer");
    watch->OnCollisionEnter(trailer);
    EXPECT_FALSE(screen.Running("OnGameOverCo"));
}

TEST(Probe, WritesItsLineOnlyForParts) {
    LevelScreen screen;
    GameObject& probe = screen.engine().CreateObject("Probe");
    levelovr& l = probe.AddComponent<levelovr>();
    GameObject& part = screen.engine().CreateObject("Piece");
    Collision hit;
    // The collision keeps a pointer to the part, so the tag set further down is seen by the second
    // call without building a new collision.
    hit.gameObject = &part;
    l.OnCollisionEnter(hit);
    EXPECT_FALSE(screen.log().Logged("hjjhjhjhjhjhjj"));
    part.SetTag("Part");
    l.OnCollisionEnter(hit);
    EXPECT_TRUE(screen.log().Logged("hjjhjhjhjhjhjj"));
}

TEST(Oncomplt, ShowsTheWaitPanelForOneSecondOfRealTime) {
    LevelScreen screen;
    screen.Frames(1);
    PlayUI& ui = screen.ui();
    // At this time scale a wait of one game second would last 100 real ones. The panel has to be
    // up at 0.95 real seconds and gone at 1.05.
    Time::SetTimeScale(0.01f);
    ui.StartCoroutine("Oncomplt", ui.Oncomplt());
    // No frame has run since the start, so the routine's first step must run inside StartCoroutine
    // itself.
    EXPECT_TRUE(ui.WaitPanel->activeSelf());
    screen.RunReal(0.95);
    EXPECT_TRUE(ui.WaitPanel->activeSelf());
    screen.RunReal(0.1);
    EXPECT_FALSE(ui.WaitPanel->activeSelf());
}

}  // namespace
