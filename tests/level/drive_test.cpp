#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "level/level_fixture.h"
#include "platform/level_data.h"
#include "platform/rig_builder.h"

using namespace hg;
using namespace hg::test;

namespace {

// A plain route follower: steers for the next way point, eases off in bends and near the end, and
// stops in the parking zone.
class RouteDriver {
public:
    explicit RouteDriver(std::vector<Vec2> route) : route_(std::move(route)) {}

    void Drive(const Transform& truck, float speedKmh) {
        const Vec3 p = truck.position();
        const Vec2 here{p.x, p.z};
        while (next_ + 1 < route_.size() && Distance(here, route_[next_]) < 12.0f) ++next_;
        const Vec2 target = route_[next_];
        const Vec3 forward = truck.forward();
        float error = std::atan2(target.x - here.x, target.y - here.y) - std::atan2(forward.x, forward.z);
        while (error > kPi) error -= 2 * kPi;
        while (error < -kPi) error += 2 * kPi;
        const float toEnd = Distance(here, route_.back());
        const float wanted = toEnd < 30 ? 8.0f : (std::fabs(error) > 0.3f ? 15.0f : 30.0f);
        float throttle = speedKmh < wanted ? 0.8f : 0.0f;
        float brake = speedKmh > wanted + 5 ? 0.6f : 0.0f;
        if (toEnd < 4.0f) {
            throttle = 0;
            brake = 1;
        }
        VehicleInput::Set(throttle, std::clamp(error / 0.5f, -1.0f, 1.0f), brake);
    }

private:
    static constexpr float kPi = 3.14159265f;
    static float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
    std::vector<Vec2> route_;
    size_t next_ = 1;
};

class DriveLevel : public testing::TestWithParam<int> {};

// The hitched rig, driven along the route, reaches the parking zone with its load and completes
// the level: every level is drivable from its start to its end.
TEST_P(DriveLevel, TheHitchedRigFollowsTheRouteIntoTheParkingZone) {
    const int level = GetParam();
    LevelScreen screen({level});
    GameObject& truck = *screen.engine().FindWithTag("PlayerTractor");
    GameObject& trailer = *screen.engine().FindWithTag("Trailer");
    screen.Frames(30);
    PlaceTrailerBehind(truck, trailer);
    screen.Frames(2);
    ASSERT_TRUE(trailer.GetComponent<TrailerController>()->Attach(screen.Vehicle()));
    RouteDriver driver(LoadLevelFile(LevelFilePath(level), level).level.route);
    const int limit = 60 * 150;
    int frame = 0;
    for (; frame < limit && Time::timeScale() > 0.5f; ++frame) {
        driver.Drive(truck.transform(), screen.Vehicle().speedKmh());
        screen.Frames(1);
    }
    VehicleInput::Set(0, 0, 0);
    EXPECT_LT(frame, limit) << "the rig did not finish level " << level;
    EXPECT_FALSE(screen.ui().OverPanel->activeSelf()) << "the attempt was lost";
    EXPECT_EQ(RunState::TotalMoney, 500);
    EXPECT_GT(truck.transform().up().y, 0.9f);
}

INSTANTIATE_TEST_SUITE_P(Levels, DriveLevel, testing::Range(1, 17));

}  // namespace
