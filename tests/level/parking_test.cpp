/*
 * Checks the parking meter of the final stop and, at the end, the speed breaker's effect on engine
 * torque. Entering the zone shows the meter, each stay step fills it, and leaving starts the
 * "RollBack" routine, which empties it over the following frames. The fill of ParkingFillImage is
 * the state that these steps share, so some tests set it directly to start from a chosen level.
 * The trigger handlers are called by hand, which makes the number of steps exact.
 */
#include <gtest/gtest.h>

#include "level/level_fixture.h"
#include "platform/scene/ui.h"

using namespace hg;
using namespace hg::test;

namespace {

class Parking : public testing::Test {
  protected:
    // One frame passes first, so that the level has started before a handler is called.
    void SetUp() override { screen.Frames(1); }
    void Enter() { screen.player().OnTriggerEnter(screen.ZoneCollider("FinalStop")); }
    void Stay() { screen.player().OnTriggerStay(screen.ZoneCollider("FinalStop")); }
    void Exit() { screen.player().OnTriggerExit(screen.ZoneCollider("FinalStop")); }
    GameObject& ParkingImage() { return *screen.ui().ParkingImage; }
    LevelScreen screen;
};

TEST_F(Parking, TheMeterReaches099AtThe199thStayStepFromEmpty) {
    Enter();
    // 198 steps of 0.005 make 0.99 on paper, but the float sum ends slightly below it. One more
    // step therefore decides, and the test would notice a change of step size or threshold.
    for (int i = 1; i <= 198; ++i) Stay();
    EXPECT_LT(screen.Meter(), 0.99f);
    EXPECT_TRUE(screen.ZoneCollider("FinalStop").enabled());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    Stay();
    EXPECT_GE(screen.Meter(), 0.99f);
    // The level completes in that very step and the zone is done.
    EXPECT_FALSE(screen.ZoneCollider("FinalStop").enabled());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
    EXPECT_FALSE(ParkingImage().activeSelf());
}

TEST_F(Parking, EnteringAtExactlyZeroWritesBlalaAndShowsTheMeter) {
    EXPECT_FALSE(ParkingImage().activeSelf());
    Enter();
    EXPECT_TRUE(screen.log().Logged("blala"));
    EXPECT_TRUE(ParkingImage().activeSelf());
}

TEST_F(Parking, EnteringWithSomeFillShowsTheMeterQuietly) {
    screen.ui().ParkingFillImage->SetFillAmount(0.2f);
    Enter();
    EXPECT_FALSE(screen.log().Logged("blala"));
    EXPECT_TRUE(ParkingImage().activeSelf());
}

// From 0.5, 45 resumes of 0.01 bring the meter down to 0.05. The 46th ends the routine, clears
// what is left to zero and hides the meter, so that last drop is not compared with 0.01.
TEST_F(Parking, LeavingAtHalfDrainsOneHundredthPerResumeFor46Resumes) {
    Enter();
    screen.ui().ParkingFillImage->SetFillAmount(0.5f);
    Exit();
    EXPECT_TRUE(screen.Running("RollBack"));
    int resumes = 0;
    float last = screen.Meter();
    // The limit of 100 ends the loop if the drain does not finish.
    while (screen.Running("RollBack") && resumes < 100) {
        screen.Frames(1);
        ++resumes;
        if (screen.Running("RollBack")) {
            EXPECT_NEAR(last - screen.Meter(), 0.01f, 1e-5f);
            last = screen.Meter();
        }
    }
    EXPECT_EQ(resumes, 46);
    EXPECT_FLOAT_EQ(screen.Meter(), 0.0f);
    EXPECT_FALSE(ParkingImage().activeSelf());
}

TEST_F(Parking, ReEnteringStopsTheDrainAndFillingGoesOnFromThere) {
    Enter();
    // 100 steps fill the meter to about 0.5 and ten frames of draining leave 0.4. After re-entry
    // ten more frames must change nothing, and the next stay step gives 0.405.
    for (int i = 0; i < 100; ++i) Stay();
    const float full = screen.Meter();
    Exit();
    screen.Frames(10);
    const float drained = screen.Meter();
    EXPECT_NEAR(drained, full - 0.10f, 1e-4f);
    Enter();
    EXPECT_FALSE(screen.Running("RollBack"));
    screen.Frames(10);
    EXPECT_FLOAT_EQ(screen.Meter(), drained);
    EXPECT_TRUE(ParkingImage().activeSelf());
    Stay();
    EXPECT_FLOAT_EQ(screen.Meter(), drained + 0.005f);
}

TEST_F(Parking, TheDrainSlowsWithTheTimeScale) {
    Enter();
    screen.ui().ParkingFillImage->SetFillAmount(0.5f);
    Exit();
    screen.ui().OnPause();
    // At full speed 46 frames would empty the meter. Staying above 0.45 means that fewer than five
    // steps of 0.01 were taken in 60 frames.
    screen.Frames(60);
    EXPECT_GT(screen.Meter(), 0.45f);
}

TEST_F(Parking, OnlyTheTruckReacts) {
    Player& player = screen.player();
    Collider& zone = screen.ZoneCollider("FinalStop");
    // The handlers look at the tag of the player's own object, so taking it away makes the same
    // calls do nothing.
    player.gameObject().SetTag("Untagged");
    player.OnTriggerEnter(zone);
    player.OnTriggerStay(zone);
    EXPECT_FALSE(ParkingImage().activeSelf());
    EXPECT_FLOAT_EQ(screen.Meter(), 0.0f);
}

TEST_F(Parking, OtherZonesDoNotFillTheMeter) {
    screen.player().OnTriggerStay(screen.ZoneCollider("GameOver"));
    EXPECT_FLOAT_EQ(screen.Meter(), 0.0f);
}

TEST(SpeedBreaker, SetsAHighTorqueUntilTheSliderChangesIt) {
    LevelScreen screen({3, 1});
    screen.Frames(1);
    VehicleController& v = screen.Vehicle();
    screen.player().OnTriggerEnter(screen.ZoneCollider("SpeedBraker"));
    EXPECT_FLOAT_EQ(v.engineTorque, 38500.0f);
    // The zone's torque is in place before the delayed tuning of this truck arrives, and the
    // tuning adds 2500 to whatever is set by then: 38500 becomes 41000. The slider, in contrast,
    // replaces the value altogether.
    screen.RunReal(2.1);
    EXPECT_FLOAT_EQ(v.engineTorque, 38500.0f + 2500.0f);
    screen.ui().EngineSlider->SetValue(0.4f);
    EXPECT_FLOAT_EQ(v.engineTorque, 680.0f);
}

}  // namespace
