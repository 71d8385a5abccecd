/*
 * Takes a level that passes, breaks it in one way and checks that the right problem is reported.
 * This is done at three depths: CheckLevel on data built in memory, CheckLevelFile and
 * ReportLevelChecks on TOML text in a scratch folder, and the built program run through the shell
 * with --check-levels. The folder set with SetLevelDataDir is shared between tests, so LevelFiles
 * clears it after each one and the test of the shipped levels clears it before reading.
 */
#include "platform/data/level_check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/data/level_data.h"
#include "support/files.h"

using namespace hg;
namespace fs = std::filesystem;

namespace {

using testing_support::ReadAll;
using testing_support::ShellQuote;

// A small level that passes: a straight road on flat ground 200 m by 300 m, the truck at one end,
// the trailer ahead of it, the parking zone at the far end and the yard's edge past it.
LevelData SmallLevel() {
    LevelData d;
    d.number = 1;
    // The terrain is centred on the origin, so these sizes reach x from -100 to 100 and z from
    // -150 to 150. With no hill height the ground lies at 0, and the y values below are heights
    // above it.
    d.terrain.sizeX = 200;
    d.terrain.sizeZ = 300;
    d.terrain.resolution = 33;
    d.terrain.hillHeight = 0;
    d.route = {{0, -100}, {0, 0}, {0, 100}};
    d.truckStart = {{0, 1.5f, -100}, 0};
    d.trailerStart = {{0, 1.5f, -80}, 0};
    // A zone is a centre, full sizes and a turn in degrees. This one covers z 90 to 110 and
    // heights 0 to 4; the yard's edge starts at z 121, which leaves 11 m between them.
    d.parking = {{0, 2, 100}, {14, 4, 20}, 0};
    d.gameOverZones = {{{0, 2, 125}, {60, 4, 8}, 0}};
    return d;
}

struct BrokenLevel {
    const char* name;
    // Changes a fresh copy of SmallLevel in place, so a case states just what differs from a
    // passing level.
    std::function<void(LevelData&)> breakIt;
    // The problem expected first (empty key: the level still passes).
    const char* key;
    // Part of the message is enough; it is searched for within the problem's text.
    const char* what;
};

// gtest finds this by argument type, so it must stay in the namespace of BrokenLevel. Without it a
// failure would print the struct's raw bytes.
void PrintTo(const BrokenLevel& c, std::ostream* os) {
    *os << c.name;
}

class LevelCheckCases : public ::testing::TestWithParam<BrokenLevel> {};

TEST_P(LevelCheckCases, NamesTheKeyAndWhatIsWrong) {
    const BrokenLevel& c = GetParam();
    LevelData level = SmallLevel();
    c.breakIt(level);
    std::vector<LevelProblem> problems = CheckLevel(level);
    if (std::string(c.key).empty()) {
        // A level that should pass lists each problem found, which says more than a failed count.
        for (const LevelProblem& p : problems) ADD_FAILURE() << p.key << ": " << p.what;
        return;
    }
    ASSERT_FALSE(problems.empty());
    // One change can break several rules, so only the first problem is compared. The order in
    // which CheckLevel reports therefore matters to these cases.
    EXPECT_EQ(problems.front().key, c.key);
    EXPECT_NE(problems.front().what.find(c.what), std::string::npos) << problems.front().what;
}

// The expected figures follow from SmallLevel. ParkingOutOfReach lifts the centre to 10, so the 4
// m high zone starts 8.0 m up; ParkingUnderTheGround puts its top at -1. A truck at -0.2 is
// tolerated, a trailer at -1 is not. HazardOffTheMap makes the edge zone 260 m wide, so it reaches
// x 130 on ground that ends at 100.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, LevelCheckCases,
    ::testing::Values(
        BrokenLevel{"Sound", [](LevelData&) {}, "", ""},
        BrokenLevel{"TruckOffTheMap", [](LevelData& d) { d.truckStart.position.x = 120; }, "truck.position",
                    "lies outside the terrain"},
        BrokenLevel{"TrailerBuried", [](LevelData& d) { d.trailerStart.position.y = -1; }, "trailer.position",
                    "lies 1.0 m under the ground"},
        BrokenLevel{"TruckWithinTheGroundTolerance", [](LevelData& d) { d.truckStart.position.y = -0.2f; },
                    "", ""},
        BrokenLevel{"RoutePointOffTheMap",
                    [](LevelData& d) {
                        // Route points are x and z; 160 is past the edge at 150.
                        d.route[1] = {0, 160};
                    },
                    "route[1]", "lies outside the terrain"},
        BrokenLevel{"ParkingCornerOffTheMap",
                    [](LevelData& d) {
                        // The centre is still on the map, but half the width of 14 takes the side
                        // to x 102.
                        d.parking.center = {95, 2, 100};
                    },
                    "parking", "zone lies outside the terrain"},
        // Unturned the zone fits (corners at x 98); turned by 45 degrees its corners reach x 101.
        BrokenLevel{"ParkingTurnedOffTheMap",
                    [](LevelData& d) {
                        d.parking = {{90, 2, 100}, {16, 4, 16}, 45};
                    },
                    "parking", "zone lies outside the terrain"},
        BrokenLevel{"ParkingInsideTheYardEdge", [](LevelData& d) { d.gameOverZones[0].center.z = 112; },
                    "parking", "zone overlaps game_over[0]"},
        // Turned by 45 degrees the edge zone's corner reaches into the parking zone's side.
        BrokenLevel{"TurnedHazardTouchesTheParking",
                    [](LevelData& d) {
                        // Half the diagonal of a 10 m square is 7.07, so the corner reaches x 5.9,
                        // inside the parking zone's side at x 7. Unturned, the side would stop at
                        // x 8 and miss it.
                        d.gameOverZones = {{{13, 2, 100}, {10, 4, 10}, 45}};
                    },
                    "parking", "zone overlaps game_over[0]"},
        BrokenLevel{"HazardHighAboveTheParking",
                    [](LevelData& d) {
                        // Covers the whole parking zone seen from above, but spans heights 18 to
                        // 22 against 0 to 4, so overlap must be judged in height too.
                        d.gameOverZones = {{{0, 20, 100}, {60, 4, 60}, 0}};
                    },
                    "", ""},
        BrokenLevel{"ParkingOutOfReach", [](LevelData& d) { d.parking.center.y = 10; }, "parking",
                    "zone floats 8.0 m above the ground"},
        BrokenLevel{"ParkingUnderTheGround", [](LevelData& d) { d.parking.center.y = -3; }, "parking",
                    "zone lies under the ground"},
        BrokenLevel{"HazardOffTheMap", [](LevelData& d) { d.gameOverZones[0].size.x = 260; }, "game_over[0]",
                    "zone lies outside the terrain"},
        BrokenLevel{"SpeedBreakerOffTheMap",
                    [](LevelData& d) {
                        // Half of the 6 m depth takes the zone to z -151, one metre over the edge.
                        d.speedBreakers = {{{0, 1, -148}, {10, 2, 6}, 0}};
                    },
                    "speed_breaker[0]", "zone lies outside the terrain"},
        BrokenLevel{"PondOnTheRoad",
                    [](LevelData& d) {
                        // The pond covers z 5 to 15. The route is reported at z 4, before its
                        // centre line enters the water, because the check keeps room for the
                        // truck.
                        d.gameOverZones.push_back({{0, 0.5f, 10}, {20, 1, 10}, 0});
                    },
                    "route", "runs into game_over[1] near [0.0, 4.0]"},
        // The road passes 0.5 m beside the zone: no room for the truck.
        BrokenLevel{"PondHuggingTheRoad",
                    [](LevelData& d) {
                        d.gameOverZones.push_back({{5.5f, 0.5f, 10}, {10, 1, 10}, 0});
                    },
                    "route", "runs into game_over[1]"},
        // The truck leaves the road where it passes the trailer and drives out to it.
        BrokenLevel{"PondBetweenTheRoadAndTheTrailer",
                    [](LevelData& d) {
                        d.trailerStart.position.x = 30;
                        // Covers x 12 to 18 on the way out from the road to the trailer at x 30,
                        // and is reported at x 11, again a metre before the edge.
                        d.gameOverZones.push_back({{15, 0.5f, -80}, {6, 1, 6}, 0});
                    },
                    "route", "runs into game_over[1] near [11.0, -80.0]"},
        // The way follows the road to the trailer, not the straight line across the pond.
        BrokenLevel{"TrailerFarAlongTheRoadBesideIt",
                    [](LevelData& d) {
                        d.trailerStart.position = {20, 1.85f, 50};
                        // The straight line from the truck at (0, -100) to the trailer at (20, 50)
                        // passes x 10 at z -25, the very centre of this pond. The road at x 0
                        // stays 7 m clear of its side.
                        d.gameOverZones.push_back({{10, 0.5f, -25}, {6, 1, 6}, 0});
                    },
                    "", ""},
        BrokenLevel{"SteepHillsOnTheRoad",
                    [](LevelData& d) {
                        // High hills close together, with roadHills at 1, push the road past the
                        // 30% limit.
                        d.terrain.hillHeight = 120;
                        d.terrain.hillWavelength = 30;
                        d.terrain.roadHills = 1;
                    },
                    "route", "is steeper than the truck climbs (30.0%)"},
        BrokenLevel{"GentleHillsFlattenedAlongTheRoad",
                    [](LevelData& d) {
                        d.terrain.hillHeight = 20;
                        d.terrain.hillWavelength = 60;
                        // Lower and longer hills with roadHills down to 0.1 keep the road within
                        // the same limit.
                        d.terrain.roadHills = 0.1f;
                    },
                    "", ""}),
    [](const ::testing::TestParamInfo<BrokenLevel>& p) { return std::string(p.param.name); });

// --- files

const char* kLevelText = R"(route = [[0.0, -100.0], [0.0, 100.0]]

[terrain]
size = [200.0, 300.0]
resolution = 17
seed = 5
hill_height = 0.0
hill_wavelength = 60.0

[truck]
position = [0.0, 1.5, -100.0]
yaw = 0.0

[trailer]
position = [0.0, 1.5, -80.0]
yaw = 0.0

[parking]
center = [0.0, 2.0, 100.0]
size = [14.0, 4.0, 20.0]

[[game_over]]
center = [0.0, 2.0, 125.0]
size = [60.0, 4.0, 8.0]
)";

class LevelFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("level_check_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run may have left, since old level files here would be
        // checked along with the new ones.
        fs::remove_all(dir);
        fs::create_directories(dir / "levels");
    }
    void TearDown() override {
        // Cleared before the folder is deleted, so later tests in this process do not look for
        // levels there.
        SetLevelDataDir("");
        fs::remove_all(dir);
    }
    // Pads the number to two digits, so 7 gives level07.toml, the name the report looks for.
    // Writing a number again replaces its file.
    std::string Write(int number, const std::string& text) {
        char name[32];
        std::snprintf(name, sizeof name, "level%02d.toml", number);
        fs::path p = dir / "levels" / name;
        std::ofstream(p) << text;
        return p.string();
    }
    // Replaces the first match in the sound text. The part to replace must occur there: if it does
    // not, replace throws and the test fails instead of checking an unbroken level.
    static std::string Broken(const std::string& from, const std::string& to) {
        std::string text = kLevelText;
        text.replace(text.find(from), from.size(), to);
        return text;
    }
    fs::path dir;
};

TEST_F(LevelFiles, AProblemNamesTheFileAndTheKey) {
    std::string sound = Write(1, kLevelText);
    EXPECT_TRUE(CheckLevelFile(sound, 1).empty());
    // Moves the yard's edge to z 104 to 112, over the parking zone's 90 to 110.
    std::string broken = Write(7, Broken("center = [0.0, 2.0, 125.0]", "center = [0.0, 2.0, 108.0]"));
    EXPECT_EQ(CheckLevelFile(broken, 7),
              std::vector<std::string>{broken + ": parking: zone overlaps game_over[0]"});
}

TEST_F(LevelFiles, AFileThatDoesNotLoadGivesTheLoadersMessage) {
    // Adds a key the loader does not know. The level is then never checked, and the one problem is
    // the loader's own message with the key's full name.
    std::string broken = Write(3, Broken("[parking]", "[parking]\nwidth = 3"));
    std::vector<std::string> problems = CheckLevelFile(broken, 3);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind(broken + ":", 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find("parking.width: unknown key"), std::string::npos) << problems[0];
    EXPECT_NE(CheckLevelFile((dir / "none.toml").string(), 4).at(0).find("cannot open"), std::string::npos);
}

TEST_F(LevelFiles, TheReportListsEveryProblemAndFailsWhenOneLevelFails) {
    // The text holds no level number, so one sound text can serve all 16 files.
    for (int n = 1; n <= 16; ++n) Write(n, kLevelText);
    SetLevelDataDir(dir.string());
    std::ostringstream good;
    EXPECT_EQ(ReportLevelChecks(good), 0);
    EXPECT_EQ(good.str(), "16 level files checked: all pass\n");

    // The centre at 12 less half the height of 4 puts the zone's floor 10.0 m up.
    std::string seven = Write(7, Broken("center = [0.0, 2.0, 100.0]", "center = [0.0, 12.0, 100.0]"));
    // A missing file counts as a failed level, and the report must go on past both bad ones.
    fs::remove(dir / "levels" / "level12.toml");
    std::ostringstream bad;
    EXPECT_EQ(ReportLevelChecks(bad), 1);
    std::string text = bad.str();
    EXPECT_NE(text.find("level07.toml: parking: zone floats 10.0 m above the ground"), std::string::npos)
        << text;
    EXPECT_NE(text.find("level12.toml: cannot open the level file"), std::string::npos) << text;
    // One problem each in levels 7 and 12; the missing file still counts among the 16.
    EXPECT_NE(text.find("2 problem(s) in 2 of 16 level files\n"), std::string::npos) << text;
}

TEST(ShippedLevels, EveryLevelFilePasses) {
    SetLevelDataDir("");
    // ADD_FAILURE does not stop the test, so one run lists the problems of all the shipped levels.
    for (int n = 1; n <= 16; ++n)
        for (const std::string& problem : CheckLevelFile(LevelFilePath(n), n)) ADD_FAILURE() << problem;
}

// --- the command line

int RunCheck(const std::string& binary, const fs::path& outFile) {
    // The order of the redirections matters: errors join the output in the file because that is
    // already redirected. Quoting keeps paths with spaces whole.
    std::string cmd = ShellQuote(binary) + " --check-levels > " + ShellQuote(outFile.string()) + " 2>&1";
    int raw = std::system(cmd.c_str());
    // system returns a wait status, not an exit code, and WEXITSTATUS has meaning only after a
    // normal exit. Otherwise -1 matches neither the 0 nor the 1 the test expects.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST_F(LevelFiles, TheCommandPassesTheShippedLevelsAndFailsABrokenInstallation) {
    fs::path out = dir / "out";
    EXPECT_EQ(RunCheck(HAULAGE_BINARY, out), 0) << ReadAll(out);
    EXPECT_EQ(ReadAll(out), "16 level files checked: all pass\n");

    // An installation reads share/haulage/levels next to its bin folder.
    fs::path share = dir / "install" / "share" / "haulage" / "levels";
    fs::create_directories(share);
    fs::create_directories(dir / "install" / "bin");
    fs::path binary = dir / "install" / "bin" / "haulage";
    // The program is copied because it looks for its levels relative to where it stands; run from
    // its build place it would not read the folder made here.
    fs::copy_file(HAULAGE_BINARY, binary);
    for (int n = 1; n <= 16; ++n)
        fs::copy_file(LevelFilePath(n), share / fs::path(LevelFilePath(n)).filename());
    // Appending keeps the shipped level and adds one zone 900 m wide. The leading line break keeps
    // the new header on a line of its own.
    std::ofstream(share / "level05.toml", std::ios::app)
        << "\n[[game_over]]\ncenter = [0.0, 0.5, 0.0]\nsize = [900.0, 1.0, 10.0]\n";
    EXPECT_EQ(RunCheck(binary.string(), out), 1);
    std::string text = ReadAll(out);
    // The index is left open, since the shipped level may have zones of its own before the added
    // one.
    EXPECT_NE(text.find("level05.toml: game_over["), std::string::npos) << text;
    EXPECT_NE(text.find("zone lies outside the terrain"), std::string::npos) << text;
    // A level that passes must not appear in the report at all.
    EXPECT_EQ(text.find("level04.toml"), std::string::npos) << text;
}

}  // namespace
