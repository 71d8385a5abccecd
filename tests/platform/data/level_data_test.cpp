/*
 * Checks the level loader in three ways: on the sixteen shipped files, on one small text edited in
 * memory, and on the ground heights built from a level. LoadLevelFile takes a path and
 * ParseLevelText a text, and both return a LevelLoadResult holding ok, error and a level. The
 * level is filled in even when ok is false, so the failure tests go on to look at the fallback it
 * carries. BuildTerrainHeights then turns a terrain and a route into a flat array of heights,
 * which the last two tests index by row and column.
 */
#include "platform/data/level_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

using namespace hg;

namespace {

// The edits further down search this text for exact pieces. The first "17" must stay the
// resolution, and "-100.0]" followed by a yaw line must stay the truck's position. Changing a
// number or the order of tables here can quietly move an edit to another key.
const char* kMinimalLevel = R"(
route = [[0.0, -100.0], [0.0, 100.0]]

[terrain]
size = [200.0, 300.0]
resolution = 17
seed = 5
hill_height = 4.0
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
)";

// Removes the first occurrence only, which may span several lines or be just part of one. Text
// that is not found leaves the input whole, and a broken-level case would then fail because the
// level loads.
std::string Without(std::string text, const std::string& line) {
    size_t at = text.find(line);
    if (at != std::string::npos) text.erase(at, line.size());
    return text;
}

}  // namespace

TEST(LevelData, EveryShippedLevelLoadsAndLeadsToItsParkingZone) {
    for (int n = 1; n <= 16; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        LevelLoadResult r = LoadLevelFile(LevelFilePath(n), n);
        ASSERT_TRUE(r.ok) << r.error;
        const LevelData& d = r.level;
        EXPECT_EQ(d.number, n);
        // Stops the test here on a short route, since back() below needs at least one point.
        ASSERT_GE(d.route.size(), 2u);
        EXPECT_FALSE(d.gameOverZones.empty());
        // The route ends inside the parking zone.
        Vec2 end = d.route.back();
        // Route points are two-dimensional, so their y is compared with the world's z. A zone
        // centred on z = 100 with a depth of 20 accepts ends from 90 to 110.
        EXPECT_LE(std::fabs(end.x - d.parking.center.x), d.parking.size.x * 0.5f);
        EXPECT_LE(std::fabs(end.y - d.parking.center.z), d.parking.size.z * 0.5f);
        // The trailer waits ahead of the truck beside its way, leaving room to drive past it.
        Vec3 ahead = d.trailerStart.position - d.truckStart.position;
        // Turns the offset into the truck's own frame. At yaw 0 the sine is 0 and the cosine 1, so
        // along is simply the z difference and aside the x difference; at 90 degrees along becomes
        // the x difference.
        float yaw = d.truckStart.yawDeg * kDegToRad;
        float along = ahead.x * std::sin(yaw) + ahead.z * std::cos(yaw);
        float aside = ahead.x * std::cos(yaw) - ahead.z * std::sin(yaw);
        EXPECT_GT(along, 10.0f);
        EXPECT_LT(along, 200.0f);
        // The sign of aside tells left from right, and either side will do, so only the distance
        // counts.
        EXPECT_GT(std::fabs(aside), 3.5f);
        int watched = 0;
        for (const LevelProp& p : d.props) watched += p.watched ? 1 : 0;
        EXPECT_GE(watched, 1);
    }
}

TEST(LevelData, ShippedLevelsDifferAndSomeHaveSpeedBreakers) {
    int withBreakers = 0;
    // Level 1 is the yardstick: one later level with another seed is enough to set seedsDiffer.
    uint32_t firstSeed = LoadLevelFile(LevelFilePath(1), 1).level.terrain.seed;
    bool seedsDiffer = false;
    for (int n = 1; n <= 16; ++n) {
        LevelData d = LoadLevelFile(LevelFilePath(n), n).level;
        withBreakers += d.speedBreakers.empty() ? 0 : 1;
        seedsDiffer = seedsDiffer || d.terrain.seed != firstSeed;
    }
    // Between 1 and 15 levels must have breakers, so neither none nor all sixteen will pass.
    EXPECT_GT(withBreakers, 0);
    EXPECT_LT(withBreakers, 16);
    EXPECT_TRUE(seedsDiffer);
}

TEST(LevelData, MinimalTextLoadsWithDefaultsForOptionalKeys) {
    LevelLoadResult r = ParseLevelText(kMinimalLevel, "mini.toml", 3);
    ASSERT_TRUE(r.ok) << r.error;
    // The text has no title, so the title is made from the number passed in.
    EXPECT_EQ(r.level.title, "Level 3");
    EXPECT_EQ(r.level.terrain.resolution, 17);
    EXPECT_FLOAT_EQ(r.level.terrain.sizeZ, 300.0f);
    EXPECT_EQ(r.level.terrain.octaves, 3);
    EXPECT_TRUE(r.level.gameOverZones.empty());
    EXPECT_FLOAT_EQ(r.level.parking.yawDeg, 0.0f);
    EXPECT_EQ(r.level.setting, "farm");
    EXPECT_EQ(r.level.road, "asphalt");
    // The two keys go in front because a TOML key written after a table header belongs to that
    // table. Appended at the end they would land in [parking].
    LevelLoadResult q = ParseLevelText(
        "setting = \"quarry\"\nroad = \"gravel\"\n" + std::string(kMinimalLevel), "mini.toml", 3);
    ASSERT_TRUE(q.ok) << q.error;
    EXPECT_EQ(q.level.setting, "quarry");
    EXPECT_EQ(q.level.road, "gravel");
}

TEST(LevelData, ShippedLevelsUseEverySetting) {
    std::set<std::string> settings, roads;
    for (int n = 1; n <= 16; ++n) {
        LevelData d = LoadLevelFile(LevelFilePath(n), n).level;
        settings.insert(d.setting);
        roads.insert(d.road);
    }
    // A set drops duplicates, so its size is the number of different values used. It matches the
    // list's size only when the sixteen levels between them cover as many values as the list has.
    EXPECT_EQ(settings.size(), std::size(kLevelSettings));
    EXPECT_EQ(roads.size(), std::size(kRoadSurfaces));
}

// One broken text, with a label that becomes the test's name and a piece the error message must
// contain.
struct BrokenLevelCase {
    const char* what;
    std::string text;
    const char* mentions;
};

class LevelDataBroken : public testing::TestWithParam<BrokenLevelCase> {};

TEST_P(LevelDataBroken, NamesTheFileAndTheKeyAndFallsBackToAFlatLevel) {
    const BrokenLevelCase& c = GetParam();
    LevelLoadResult r = ParseLevelText(c.text, "data/levels/level07.toml", 7);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("data/levels/level07.toml"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("level07.toml:"), std::string::npos) << "names the line: " << r.error;
    // A failed parse still yields a level that can be used: it keeps the requested number, has no
    // hills and has a route of at least two points.
    EXPECT_EQ(r.level.number, 7);
    EXPECT_FLOAT_EQ(r.level.terrain.hillHeight, 0.0f);
    EXPECT_GE(r.level.route.size(), 2u);
}

// Each case spoils one thing in the minimal text. Top-level keys are put in front and new tables
// at the end, so the rest still reads as before. The replacements take their offset from a second
// copy of the same text: "17" becomes "99999", and the six characters "-100.0" of the truck's z
// become "-900.0", far beyond a terrain 300 deep.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelDataBroken,
    testing::Values(
        BrokenLevelCase{"missing key", Without(kMinimalLevel, "resolution = 17\n"),
                        "terrain.resolution: missing key"},
        BrokenLevelCase{
            "missing table",
            Without(kMinimalLevel, "[parking]\ncenter = [0.0, 2.0, 100.0]\nsize = [14.0, 4.0, 20.0]\n"),
            "parking: missing table"},
        BrokenLevelCase{"syntax", std::string(kMinimalLevel) + "\n[truck\n", "level07.toml:"},
        BrokenLevelCase{
            "wrong type",
            std::string(kMinimalLevel) + "\n[[game_over]]\ncenter = \"here\"\nsize = [1.0, 1.0, 1.0]\n",
            "game_over[0].center"},
        BrokenLevelCase{"out of range",
                        std::string(kMinimalLevel).replace(std::string(kMinimalLevel).find("17"), 2, "99999"),
                        "terrain.resolution: out of range"},
        BrokenLevelCase{"short route", Without(kMinimalLevel, ", [0.0, 100.0]"), "route"},
        BrokenLevelCase{
            "off the map",
            std::string(kMinimalLevel).replace(std::string(kMinimalLevel).find("-100.0]\nyaw"), 6, "-900.0"),
            "truck.position: lies outside the terrain"},
        BrokenLevelCase{"unknown key",
                        std::string(kMinimalLevel) +
                            "\n[[game_over]]\ncenter = [0.0, 1.0, 0.0]\nsize = [1.0, 1.0, 1.0]\nroute = []\n",
                        "game_over[0].route: unknown key"},
        BrokenLevelCase{"unknown setting", "setting = \"moon\"\n" + std::string(kMinimalLevel),
                        "setting: expected farm, forest, quarry or harbour"},
        BrokenLevelCase{"unknown road", "road = 3\n" + std::string(kMinimalLevel), "road: expected a text"},
        BrokenLevelCase{"bad prop",
                        std::string(kMinimalLevel) +
                            "\n[[props]]\nkind = \"crate\"\nposition = [0.0, 0.0, 0.0]\non = \"roof\"\n",
                        "props[0].on"}),
    [](const testing::TestParamInfo<BrokenLevelCase>& i) {
        // GoogleTest does not accept spaces in a parameterised test's name, so "missing key"
        // becomes "missing_key".
        std::string n = i.param.what;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(LevelData, MissingFileIsReportedWithItsPath) {
    LevelLoadResult r = LoadLevelFile("/nonexistent/level99.toml", 16);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("/nonexistent/level99.toml"), std::string::npos);
    // The number comes from the argument, not from the 99 in the file name.
    EXPECT_EQ(r.level.number, 16);
}

TEST(LevelData, FilePathsAreNumberedWithTwoDigits) {
    EXPECT_NE(LevelFilePath(1).find("levels/level01.toml"), std::string::npos);
    EXPECT_NE(LevelFilePath(16).find("levels/level16.toml"), std::string::npos);
}

TEST(LevelData, GroundIsSeededAndFlatterOnTheRoad) {
    TerrainSpec spec;
    spec.sizeX = spec.sizeZ = 200;
    spec.resolution = 65;
    spec.hillHeight = 8;
    spec.seed = 42;
    std::vector<Vec2> route{{0, -100}, {0, 100}};
    std::vector<float> a = BuildTerrainHeights(spec, route);
    // The same seed must give exactly the same heights, so the vectors are compared for equality
    // without a tolerance.
    EXPECT_EQ(a, BuildTerrainHeights(spec, route));
    spec.seed = 43;
    EXPECT_NE(a, BuildTerrainHeights(spec, route));
    // Along the road (the middle column) the ground varies less than beside it.
    auto spread = [&](int column) {
        // The bounds start beyond any expected height, so the first sample replaces both.
        float lo = 1e9f, hi = -1e9f;
        // Rows 16 to 47 are the middle half of the 65, which keeps the edges of the map out of the
        // measurement.
        for (int z = 16; z < 48; ++z) {
            float h = a[static_cast<size_t>(z * 65 + column)];
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
        return hi - lo;
    };
    // With 65 points over 200 units the spacing is 3.125, so column 52 lies 20 columns, or 62.5
    // units, to the side of the road in column 32.
    EXPECT_LT(spread(32), spread(52));
}

TEST(LevelData, FlatFallbackLevelIsFlatInsideTheRim) {
    LevelData d = DefaultLevel(2);
    std::vector<float> h = BuildTerrainHeights(d.terrain, d.route);
    int res = d.terrain.resolution;
    // Heights are stored row by row, so the middle is row res / 2, column res / 2. The check below
    // adds 4 to the index to move four columns along the same row.
    float centre = h[static_cast<size_t>((res / 2) * res + res / 2)];
    EXPECT_FLOAT_EQ(centre, d.terrain.baseHeight);
    EXPECT_FLOAT_EQ(h[static_cast<size_t>((res / 2) * res + res / 2 + 4)], centre);
}
