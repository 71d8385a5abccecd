/*
 * Checks the parking sensors from two sides: the plain functions that turn a distance into a beep
 * interval or a number of lit rings, and the sensors at work in a running level. For the beeps, a
 * scripted game is played from the menu and an event sink notes when each one sounds. For the arc,
 * a level is stepped frame by frame and the pieces on screen are compared with the distance the
 * sensors report. Both drives start from the same spot and heading and reverse with the same
 * throttle.
 */
#include "level/aids/parking_sensors.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/automation/scenario.h"
#include "app/game.h"
#include "level/level_fixture.h"
#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/physics/rig_builder.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/ui.h"

using namespace hg;

namespace {

struct Beeps : EventSink {
    std::vector<double> at;
    void OnEvent(std::string_view ev, const std::string& fields) override {
        // The quotes are part of the search, so a longer name that merely contains this one does
        // not count.
        if (ev == "sound" && fields.find("\"SensorBeep\"") != std::string::npos)
            at.push_back(Engine::Current().gameTime());
    }
};

// Level 1 from the menu, as a player picks it; then the truck, put 20 m east of the farmhouse
// facing away from it, reverses slowly towards its wall.
std::vector<double> BeepsReversingToAWall(const std::string& storeLines) {
    // Declared before the game, which is handed its address, so it is destroyed after it.
    Beeps beeps;
    GameOptions options;
    options.events = &beeps;
    Game game(options);
    std::ostringstream out, err;
    ScenarioRunner runner(game, out);
    // The stored settings come ahead of "start", so they are in place before the game begins.
    std::istringstream scenario(
        storeLines +
        "start\nrun 2.5\npress OnMainPlayButton\nrun 1\npress TruckScrPlayButton\nrun 1\n"
        "press TrailerScrPlayButton\nrun 1\npress Level1\nrun 5\n"
        "teleport PlayerTractor -97 16 -122.3 90\nrun 3\ndrive -0.25 0 0\nrun 30\n");
    // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ(runner.Run(scenario, err), 0) << err.str();
    // The input is static and outlives this game, so it is cleared before the next run.
    VehicleInput::Reset();
    return beeps.at;
}

}  // namespace

TEST(ParkingSensors, TheBeepsQuickenAsTheRearNearsAWallAndTheyAreSilentWithTheSoundOff) {
    const std::vector<double> at = BeepsReversingToAWall("");
    // Also guards the indexing below, which needs at least two beeps.
    ASSERT_GE(at.size(), 8u) << "the sensors beeped on the way to the wall";
    // Two neighbouring gaps take three beeps, hence the start at 2; equal gaps pass.
    for (size_t i = 2; i < at.size(); ++i)
        EXPECT_LE(at[i] - at[i - 1], at[i - 1] - at[i - 2] + 1e-6) << "beep " << i;
    EXPECT_LT(at.back() - at[at.size() - 2], (at[1] - at[0]) * 0.6) << "much quicker at the end";
    // The silence means something because the same drive has just beeped with the default
    // settings.
    EXPECT_TRUE(BeepsReversingToAWall("store Sound int 1\n").empty());
}

TEST(ParkingSensors, TheIntervalShortensWithTheDistanceAndStopsOutOfRange) {
    float last = 10;
    // Starts just inside the range, as the range itself already counts as out and gives 0, meaning
    // no beep.
    for (float m = kSensorRange - 0.01f; m > 0; m -= 0.1f) {
        const float interval = BeepInterval(m);
        EXPECT_GT(interval, 0);
        EXPECT_LE(interval, last);
        last = interval;
    }
    EXPECT_EQ(BeepInterval(kSensorRange), 0);
    EXPECT_EQ(BeepInterval(1e9f), 0);
}

TEST(ParkingSensors, TheArcLightsMoreRingsFromTheOutermostInAsTheDistanceShrinks) {
    struct Case {
        float metres;
        int lit;
    };
    // The range is exclusive, contact and overlap (0 and -0.2) keep all five lit, and a NaN
    // distance lights none.
    for (const Case c :
         {Case{1e9f, 0}, Case{kSensorRange, 0}, Case{kSensorRange - 0.05f, 1}, Case{2.0f, 2}, Case{1.5f, 3},
          Case{0.9f, 4}, Case{0.5f, 5}, Case{0.0f, 5}, Case{-0.2f, 5}, Case{std::nanf(""), 0}})
        EXPECT_EQ(SensorRingsLit(c.metres), c.lit) << c.metres;
    int last = 0;
    for (float m = kSensorRange + 0.5f; m >= 0; m -= 0.05f) {
        EXPECT_GE(SensorRingsLit(m), last) << m;
        last = SensorRingsLit(m);
    }
}

TEST(ParkingSensors, TheArcIsRingsRoundTheRigsRearLitGreenToRedAsTheTruckBacksToAWall) {
    hg::test::LevelScreen screen({1});
    GameObject& truck = *screen.engine().FindWithTag("PlayerTractor");
    TeleportObject(truck, {-97.0f, 16.0f, -122.3f}, 90);
    screen.Frames(180);
    VehicleInput::Set(-0.25f, 0, 0);
    const ParkingSensors& sensors = *screen.engine().FindObjectOfType<ParkingSensors>();
    GameObject& arc = screen.Find("SensorArc");
    // The frame limit makes an arc that never shows fail the assertion instead of hanging the
    // test.
    int frames = 0;
    while (!arc.activeSelf() && frames++ < 1800) screen.Frames(1);
    ASSERT_TRUE(arc.activeSelf()) << "the arc shows near the wall";
    std::vector<int> litAlong;
    // Stops short of the wall, or after 60 steps of 10 frames.
    for (int step = 0; step < 60 && sensors.RearDistance() > 0.35f; ++step) {
        const int lit = SensorRingsLit(sensors.RearDistance());
        litAlong.push_back(lit);
        for (int ring = 0; ring < kSensorRings; ++ring) {
            const GameObject& r = *sensors.Segments[static_cast<size_t>(ring)].get();
            ASSERT_GE(r.children().size(), 4u) << "a ring is made of pieces";
            float lowest = 0, left = 0, right = 0;
            for (const GameObject* piece : r.children()) {
                const Vec3 p = piece->transform().localPosition();
                EXPECT_NEAR(std::hypot(p.x, p.y), SensorRingRadius(ring), 0.01f) << "on the ring";
                lowest = std::min(lowest, p.y), left = std::min(left, p.x), right = std::max(right, p.x);
                const Color c = piece->GetComponent<RectBox>()->color;
                // Rings count from the outermost: with 3 lit, rings 0 to 2 are lit and the rest
                // must be dim.
                if (ring >= lit) {
                    EXPECT_LT(c.a, 0.6f) << "an unlit ring is dim";
                } else if (ring == 0) {
                    EXPECT_GT(c.g, c.r) << "the outermost ring is green";
                } else if (ring == kSensorRings - 1) {
                    EXPECT_GT(c.r, c.g * 2) << "the innermost is red";
                }
            }
            // Some piece must lie within about 18 degrees of straight back, since cos 18° is
            // roughly 0.95.
            EXPECT_LT(lowest, -SensorRingRadius(ring) * 0.95f) << "round the back of the rig";
            EXPECT_NEAR(left, -right, 0.5f) << "both sides alike";
        }
        screen.Frames(10);
    }
    ASSERT_FALSE(litAlong.empty());
    EXPECT_GE(litAlong.back(), 4) << "close to the wall, nearly every ring is lit";
    for (size_t i = 1; i < litAlong.size(); ++i) EXPECT_GE(litAlong[i], litAlong[i - 1]);
}
