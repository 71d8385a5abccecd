#include "level/aids/parking_sensors.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/automation/scenario.h"
#include "app/game.h"
#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/physics/vehicle.h"

using namespace hg;

namespace {

struct Beeps : EventSink {
    std::vector<double> at;
    void OnEvent(std::string_view ev, const std::string& fields) override {
        if (ev == "sound" && fields.find("\"SensorBeep\"") != std::string::npos)
            at.push_back(Engine::Current().gameTime());
    }
};

// Level 1 from the menu, as a player picks it; then the truck, put 20 m east of the farmhouse
// facing away from it, reverses slowly towards its wall.
std::vector<double> BeepsReversingToAWall(const std::string& storeLines) {
    Beeps beeps;
    GameOptions options;
    options.events = &beeps;
    Game game(options);
    std::ostringstream out, err;
    ScenarioRunner runner(game, out);
    std::istringstream scenario(
        storeLines +
        "start\nrun 2.5\npress OnMainPlayButton\nrun 1\npress TruckScrPlayButton\nrun 1\n"
        "press TrailerScrPlayButton\nrun 1\npress Level1\nrun 5\n"
        "teleport PlayerTractor -97 16 -122.3 90\nrun 3\ndrive -0.25 0 0\nrun 30\n");
    EXPECT_EQ(runner.Run(scenario, err), 0) << err.str();
    VehicleInput::Reset();
    return beeps.at;
}

}  // namespace

TEST(ParkingSensors, TheBeepsQuickenAsTheRearNearsAWallAndTheyAreSilentWithTheSoundOff) {
    const std::vector<double> at = BeepsReversingToAWall("");
    ASSERT_GE(at.size(), 8u) << "the sensors beeped on the way to the wall";
    for (size_t i = 2; i < at.size(); ++i)
        EXPECT_LE(at[i] - at[i - 1], at[i - 1] - at[i - 2] + 1e-6) << "beep " << i;
    EXPECT_LT(at.back() - at[at.size() - 2], (at[1] - at[0]) * 0.6) << "much quicker at the end";
    EXPECT_TRUE(BeepsReversingToAWall("store Sound int 1\n").empty());
}

TEST(ParkingSensors, TheIntervalShortensWithTheDistanceAndStopsOutOfRange) {
    float last = 10;
    for (float m = kSensorRange - 0.01f; m > 0; m -= 0.1f) {
        const float interval = BeepInterval(m);
        EXPECT_GT(interval, 0);
        EXPECT_LE(interval, last);
        last = interval;
    }
    EXPECT_EQ(BeepInterval(kSensorRange), 0);
    EXPECT_EQ(BeepInterval(1e9f), 0);
}
