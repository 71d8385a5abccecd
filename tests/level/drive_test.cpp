#include <gtest/gtest.h>

#include "app/robot/autopilot.h"
#include "app/robot/autopilot_run.h"
#include "level/level_fixture.h"
#include "platform/data/level_data.h"
#include "platform/physics/rig_builder.h"

using namespace hg;
using namespace hg::test;

namespace {

class DriveLevel : public testing::TestWithParam<int> {};

// The rig hitched at the start (trailer put behind the truck) and driven along the route by the
// autopilot reaches the parking zone with its load and completes the level: every level is
// drivable from its start to its end.
TEST_P(DriveLevel, TheHitchedRigFollowsTheRouteIntoTheParkingZone) {
    const int level = GetParam();
    LevelScreen screen({level});
    GameObject& truck = *screen.engine().FindWithTag("PlayerTractor");
    GameObject& trailer = *screen.engine().FindWithTag("Trailer");
    screen.Frames(30);
    PlaceTrailerBehind(truck, trailer);
    screen.Frames(2);
    ASSERT_TRUE(trailer.GetComponent<TrailerController>()->Attach(screen.Vehicle()));
    Autopilot pilot(LoadLevelFile(LevelFilePath(level), level).level);
    const double limit = screen.engine().gameTime() + AutopilotTimeLimit(level);
    while (!pilot.finished() && screen.engine().gameTime() < limit) {
        pilot.Drive(screen.engine());
        screen.Frames(1);
    }
    VehicleInput::Set(0, 0, 0);
    EXPECT_EQ(pilot.stage(), Autopilot::Stage::Won) << "level " << level << ": " << pilot.lossReason();
    EXPECT_EQ(pilot.hitchAttempts(), 0) << "the rig started hitched";
    EXPECT_FALSE(screen.ui().OverPanel->activeSelf()) << "the attempt was lost";
    EXPECT_EQ(RunState::TotalMoney, 500);
    EXPECT_GT(truck.transform().up().y, 0.9f);
}

INSTANTIATE_TEST_SUITE_P(Levels, DriveLevel, testing::Range(1, 17));

}  // namespace
