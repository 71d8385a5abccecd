/*
 * Plays levels through PlayLevelWithAutopilot and checks both the returned result and the progress
 * lines, then tests the geometry of DrivePath on its own. Levels 1 to 16 must be won with the
 * trailer hitched and all cargo aboard. Two losing runs cover the time limit and a game-over zone,
 * and RunAutopilotDemo must return 1 for each. The zone run reads a changed copy of the level
 * files, so its fixture redirects the shared level folder and has to put it back. The DrivePath
 * tests need no level, only short lists of points.
 */
#include "app/robot/autopilot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/robot/autopilot_run.h"
#include "platform/core/events.h"
#include "platform/data/level_data.h"

using namespace hg;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The hitch sound plays only when the attach points of truck and trailer meet.
struct HitchSounds : EventSink {
    void OnEvent(std::string_view ev, const std::string& fields) override {
        if (ev == "sound" && fields.find("TrailerAttachSound") != std::string::npos) ++count;
    }
    int count = 0;
};

// The parameter is the level number.
class AutopilotLevel : public testing::TestWithParam<int> {};

// The autopilot works only the player's controls: it reverses the truck onto the trailer, hauls it
// along the route and stands in the parking zone until the meter is full.
TEST_P(AutopilotLevel, WinsWithTheTrailerHitchedAndEveryLoadAboard) {
    const int level = GetParam();
    HitchSounds sounds;
    AutopilotRunOptions o;
    o.level = level;
    o.events = &sounds;
    std::ostringstream progress;
    AutopilotResult r = PlayLevelWithAutopilot(o, &progress);
    EXPECT_TRUE(r.won) << progress.str();
    EXPECT_LT(r.gameTime, AutopilotTimeLimit(level));
    EXPECT_TRUE(r.hitched);
    EXPECT_TRUE(r.hitchedAtEnd) << "the trailer arrived hitched";
    // Exactly one sound: none would mean the hitch came about some other way, and two that it was
    // made again.
    EXPECT_EQ(sounds.count, 1) << "hitched through the attach points";
    // Without this, a level that counted no cargo would pass the next check as 0 equal to 0.
    EXPECT_GE(r.cargoTotal, 1);
    EXPECT_EQ(r.cargoAboard, r.cargoTotal) << "no load lost";

    std::vector<std::string> lines = Lines(progress.str());
    const std::string prefix = "level " + std::to_string(level) + ": ";
    // Asserted, because front() and back() below need lines to read.
    ASSERT_GE(lines.size(), 4u) << progress.str();
    EXPECT_EQ(lines.front(), prefix + "driving to the trailer");
    EXPECT_NE(progress.str().find(prefix + "hitched at "), std::string::npos) << progress.str();
    EXPECT_EQ(lines.back().rfind(prefix + "won in ", 0), 0u) << lines.back();
}

// The end of the range is excluded, so this runs levels 1 to 16.
INSTANTIATE_TEST_SUITE_P(EveryLevel, AutopilotLevel, testing::Range(1, 17));

TEST(Autopilot, RunningOutOfTimeIsNotAWinAndSaysWhereItGotTo) {
    AutopilotRunOptions o;
    o.level = 2;
    // Too short to reach the trailer, so the message has to name the first stage of the drive.
    o.timeLimit = 5.0;
    std::ostringstream progress;
    AutopilotResult r = PlayLevelWithAutopilot(o, &progress);
    EXPECT_FALSE(r.won);
    EXPECT_FALSE(r.hitched);
    EXPECT_EQ(Lines(progress.str()).back(),
              "level 2: not won (out of time after 5.0 s while driving to the trailer)");
    // Runs last because it is handed the same stream, and the check above needs the first run's
    // line to be the final one.
    EXPECT_EQ(RunAutopilotDemo(o, true, progress), 1);
}

// A copy of the level files where a game-over zone is laid across the road just ahead of the truck.
class BlockedRoad : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("haulage_autopilot_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "levels");
        // The data folder is switched as a whole, so all sixteen files are copied although only
        // level 1 is changed.
        for (int n = 1; n <= 16; ++n)
            std::filesystem::copy_file(LevelFilePath(n),
                                       dir_ / "levels" / std::filesystem::path(LevelFilePath(n)).filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        // Read before the folder is switched, so the truck's start comes from the unchanged level.
        const LevelData level = LoadLevelFile(LevelFilePath(1), 1).level;
        const Vec3 start = level.truckStart.position;
        const float yaw = level.truckStart.yawDeg * kDegToRad;
        char zone[256];
        // Heading is (sin yaw, cos yaw) in x and z, so the zone's centre lies 25 units ahead: yaw
        // 0 moves it along z, yaw 90 along x. Turned by the same yaw, it spans 40 units across the
        // road and 4 along it.
        std::snprintf(zone, sizeof zone,
                      "\n[[game_over]]\ncenter = [%.2f, 1.5, %.2f]\nsize = [40.0, 6.0, 4.0]\nyaw = %.2f\n",
                      start.x + std::sin(yaw) * 25, start.z + std::cos(yaw) * 25, level.truckStart.yawDeg);
        // A [[game_over]] header opens a new table entry, so it can be added after whatever ends
        // the file. The unnamed stream closes at the end of this statement, which puts the text on
        // disk before the level is loaded.
        std::ofstream(dir_ / "levels" / "level01.toml", std::ios::app) << zone;
        SetLevelDataDir(dir_.string());
    }
    void TearDown() override {
        // The setting outlives the fixture, so it is reset before the folder is deleted; later
        // tests would otherwise look for levels in a folder that is gone.
        SetLevelDataDir("");
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(BlockedRoad, DrivingIntoAGameOverZoneLosesAndTheDemoExitsWithOne) {
    AutopilotRunOptions o;
    o.level = 1;
    std::ostringstream progress;
    AutopilotResult r = PlayLevelWithAutopilot(o, &progress);
    EXPECT_FALSE(r.won);
    EXPECT_EQ(r.why, "drove into a game-over zone");
    EXPECT_EQ(Lines(progress.str()).back(), "level 1: not won (drove into a game-over zone)");
    // The demo plays the level again from the start, so it gets a stream of its own.
    std::ostringstream again;
    EXPECT_EQ(RunAutopilotDemo(o, true, again), 1);
}

TEST(DrivePath, ProjectsPointsAndMeasuresOffsetsToTheRightOfTravel) {
    DrivePath path({{0, 0}, {0, 100}}, 0);
    EXPECT_NEAR(path.length(), 100.0f, 1e-3f);
    // The path runs along the second coordinate, so the point (3, 40) lies 40 along it and 3 to
    // the right of travel.
    EXPECT_NEAR(path.Project({3, 40}, 0, 200), 40.0f, 1e-3f);
    EXPECT_NEAR(path.Offset({3, 40}, 40), 3.0f, 1e-3f);
    EXPECT_NEAR(path.Offset({-2, 40}, 40), -2.0f, 1e-3f);
    // Past the end the projection runs on, so overshooting the end is seen.
    EXPECT_NEAR(path.Project({0, 106}, 90, 20), 106.0f, 1e-3f);
    Vec2 p = path.PointAt(25);
    EXPECT_NEAR(p.y, 25.0f, 1e-3f);
}

TEST(DrivePath, ASearchWindowKeepsToTheStretchBeingDriven) {
    // Out along x = 0 and back along x = 10: a point near the way back is not taken for the way out.
    DrivePath path({{0, 0}, {0, 100}, {10, 100}, {10, 0}}, 0);
    EXPECT_LT(path.Project({8, 50}, 0, 80), 80.0f);
    // The way back begins at 100 + 10 = 110, so (8, 50) projects to about 160 there, only 2 away
    // from the path. Searching from 0 over 80 can reach only the way out, where the same point
    // lies at 50.
    EXPECT_GT(path.Project({8, 50}, 110, 200), 150.0f);
}

TEST(DrivePath, SlowsForBendsAheadAndKeepsTheCapOnStraights) {
    DrivePath straight({{0, 0}, {0, 300}}, 0);
    EXPECT_FLOAT_EQ(straight.SpeedAt(0, 12.0f, 2.0f, 1.0f), 12.0f);
    // A right-angle bend of about 20 m radius at 200 m.
    std::vector<Vec2> bend{{0, 0}, {0, 200}};
    for (int i = 1; i <= 9; ++i) {
        // Nine steps turn a quarter circle around (20, 200), from (0, 200) to (20, 220). The arc
        // is about 31 long, so it covers roughly 200 to 231 along the path, and 215 falls near its
        // middle.
        float a = static_cast<float>(i) / 9.0f * 1.5708f;
        bend.push_back({20 - 20 * std::cos(a), 200 + 20 * std::sin(a)});
    }
    bend.push_back({120, 220});
    DrivePath road(bend, 0);
    const float inBend = road.SpeedAt(215, 12.0f, 2.0f, 1.0f);
    // Speed in a bend follows from sideways acceleration times radius: the root of 2 * 20 is about
    // 6.3. The tolerance is wide because the bend is made of straight pieces.
    EXPECT_NEAR(inBend, std::sqrt(2.0f * 20.0f), 1.5f);
    EXPECT_LT(road.SpeedAt(170, 12.0f, 2.0f, 1.0f), 12.0f) << "slowing ahead of the bend";
    EXPECT_FLOAT_EQ(road.SpeedAt(20, 12.0f, 2.0f, 1.0f), 12.0f) << "the bend is beyond the horizon";
}

TEST(DrivePath, FewerThanTwoPointsGiveAnEmptyPath) {
    EXPECT_TRUE(DrivePath(std::vector<Vec2>{}).empty());
    // A repeated point adds no length, so two equal points count as one and the path stays empty.
    EXPECT_TRUE(DrivePath({{1, 1}, {1, 1}}).empty());
    EXPECT_FLOAT_EQ(DrivePath(std::vector<Vec2>{{1, 1}}).length(), 0.0f);
}

}  // namespace
