/*
 * Checks the play scene as LevelScreen builds it: the list of 16 levels, the vehicles, and the rig
 * standing still at the start. Only the chosen level gets a world, so a test that covers them all
 * builds a new screen for each number. Level numbers start at 1 while the list starts at 0, hence
 * the n - 1 in the lookups. One fixture swaps the level files for a temporary copy, so that it can
 * damage them and see what the scene does then.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "level/level_fixture.h"
#include "level/on_fall.h"
#include "level/trailer_position.h"
#include "platform/data/level_data.h"
#include "platform/data/vehicle_table.h"
#include "platform/scene/visual.h"

using namespace hg;
using namespace hg::test;

namespace {

// Counts the root itself as well as everything below it, at any depth.
int CountTagged(GameObject& root, std::string_view tag) {
    int n = root.CompareTag(tag) ? 1 : 0;
    for (GameObject* c : root.children()) n += CountTagged(*c, tag);
    return n;
}

// Each level as its own screen builds it: only the chosen entry of the list holds a world.
TEST(PlayScene, EveryLevelCarriesGroundMarkersAndZones) {
    int withBreakers = 0;
    for (int n = 1; n <= 16; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        LevelScreen screen({n});
        ASSERT_EQ(screen.ui().Levels.size(), 16u);
        GameObject& l = *screen.ui().Levels[static_cast<size_t>(n - 1)];
        EXPECT_EQ(l.name(), "Levels");
        GameObject* ground = l.FindChild("Terrain");
        ASSERT_NE(ground, nullptr);
        EXPECT_TRUE(ground->CompareTag("Terrain"));
        Terrain* t = ground->GetComponent<Terrain>();
        ASSERT_NE(t, nullptr);
        // The heights form a square grid, so their number must be the resolution squared.
        EXPECT_EQ(t->heights.size(), static_cast<size_t>(t->resolution * t->resolution));
        EXPECT_GT(t->size.y, 1.0f);  // hills
        EXPECT_NE(l.FindChild("PlayerStartingPos"), nullptr);
        EXPECT_NE(l.FindChild("TrailerStartingPos"), nullptr);
        EXPECT_EQ(CountTagged(l, "FinalStop"), 1);
        EXPECT_GE(CountTagged(l, "GameOver"), 1);
        // Adds one per level that has breakers, however many it holds. The two checks after the
        // loop then ask that some levels have them and some do not.
        withBreakers += CountTagged(l, "SpeedBraker") > 0 ? 1 : 0;
        for (const char* zone : {"FinalStop", "GameOver"}) {
            GameObject* z = l.FindChild(zone);
            ASSERT_NE(z, nullptr);
            EXPECT_TRUE(z->CompareTag(zone));
            BoxCollider* box = z->GetComponent<BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isTrigger);
        }
        GameObject* cargo = l.FindChild("Cargo");
        ASSERT_NE(cargo, nullptr);
        EXPECT_NE(cargo->GetComponent<OnFall>(), nullptr);
    }
    EXPECT_GT(withBreakers, 0);
    EXPECT_LT(withBreakers, 16);
}

// The levels not being played keep their entry and start markers, and nothing else: no ground, no
// zones, no bodies, so neither the physics nor the drawing walks them.
TEST(PlayScene, OnlyTheChosenLevelIsBuilt) {
    LevelScreen screen({5});
    const auto& levels = screen.ui().Levels;
    ASSERT_EQ(levels.size(), 16u);
    for (size_t i = 0; i < levels.size(); ++i) {
        GameObject& l = *levels[i];
        EXPECT_EQ(l.name(), "Levels");
        // Index 4 is level 5, the one being played.
        if (i == 4) {
            EXPECT_TRUE(l.activeSelf());
            continue;
        }
        EXPECT_FALSE(l.activeSelf());
        // Exactly two children, so anything built beyond the two start markers fails here,
        // whatever it is called.
        ASSERT_EQ(l.children().size(), 2u) << "level " << i + 1;
        EXPECT_NE(l.FindChild("PlayerStartingPos"), nullptr);
        EXPECT_NE(l.FindChild("TrailerStartingPos"), nullptr);
    }
    // Compared with the chosen level's own count and not with 1, because a large level may be
    // split into several ground tiles.
    EXPECT_EQ(CountTagged(*levels[0], "Terrain"), 0);
    EXPECT_EQ(screen.engine().FindObjectsOfType<Terrain>().size(),
              static_cast<size_t>(CountTagged(*levels[4], "Terrain")));
    // The player looks up its start by level, so the list keeps one marker per level although a
    // single level is built.
    EXPECT_EQ(screen.player().PlayerStartingPos.size(), 16u);
}

TEST(PlayScene, VehiclesMatchTheGarage) {
    LevelScreen screen({1, 2, 0});
    PlayUI& ui = screen.ui();
    EXPECT_EQ(ui.Trailers.size(), Vehicles().trailers.size());
    EXPECT_EQ(ui.TruckLevels.size(), Vehicles().trailers.size());
    for (const ObjRef& t : ui.Trailers) {
        EXPECT_EQ(t->name(), "Trailer");
        EXPECT_TRUE(t->CompareTag("Trailer"));
        EXPECT_EQ(t->GetComponent<TrailerPosition>()->TrailerStartingPos.size(), 16u);
    }
    GameObject& truck = screen.Find("PlayerTractor");
    EXPECT_TRUE(truck.CompareTag("PlayerTractor"));
    EXPECT_EQ(screen.player().PlayerStartingPos.size(), 16u);
    // The second number given to LevelScreen picks the truck, here index 2 of the garage.
    EXPECT_FLOAT_EQ(screen.Vehicle().engineTorque, Vehicles().trucks[2].torque);
    EXPECT_NE(screen.engine().FindObjectOfType<Camera>(), nullptr);
    EXPECT_NE(truck.GetComponent<Visual>(), nullptr);
}

TEST(PlayScene, ATruckIndexOutsideTheGarageIsReportedAndTheFirstTruckDrives) {
    // Index 42 is past the end of the garage: it is logged, and the first truck's torque is used
    // in its place.
    LevelScreen screen({1, 42, 0});
    EXPECT_GE(screen.log().Count("log", "TruckShowing 42"), 1u);
    EXPECT_FLOAT_EQ(screen.Vehicle().engineTorque, Vehicles().trucks[0].torque);
    screen.RunReal(2.5);  // no tuning for an index outside 0 to 2
    EXPECT_FLOAT_EQ(screen.Vehicle().engineTorque, Vehicles().trucks[0].torque);
}

// Gives each test its own copy of the level files, so that breaking one leaves the originals
// untouched. The process id in the folder name keeps test runs at the same time apart.
class PlaySceneLevelFiles : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("haulage_levels_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "levels");
        for (int n = 1; n <= 16; ++n)
            std::filesystem::copy_file(LevelFilePath(n), dir_ / "levels" / Name(n),
                                       std::filesystem::copy_options::overwrite_existing);
        // The switch comes after the copying, while LevelFilePath still leads to the original
        // files.
        SetLevelDataDir(dir_.string());
    }
    // The next test copies all 16 files again, so damage done in one test does not reach another.
    void TearDown() override {
        SetLevelDataDir("");
        std::filesystem::remove_all(dir_);
    }
    static std::string Name(int n) {
        char b[32];
        // Two digits with a leading zero: 3 gives "level03.toml", the name that the log checks
        // look for.
        std::snprintf(b, sizeof b, "level%02d.toml", n);
        return b;
    }
    std::filesystem::path dir_;
};

TEST_F(PlaySceneLevelFiles, ABrokenOrMissingFileIsReportedAndTheLevelIsFlatButPlayable) {
    // Opening the stream empties the file first, so only a terrain size is left and the resolution
    // is missing. The temporary stream closes at the end of the statement, so the text is on disk
    // before the screen reads it.
    std::ofstream(dir_ / "levels" / Name(3)) << "[terrain]\nsize = [400.0, 400.0]\n";
    std::filesystem::remove(dir_ / "levels" / Name(4));
    LevelScreen screen({3});
    EXPECT_GE(screen.log().Count("log", "level03.toml"), 1u);
    EXPECT_GE(screen.log().Count("log", "terrain.resolution"), 1u);
    // Level 4 is not the one played, yet its missing file is reported, so the scene reads the
    // files of other levels too.
    EXPECT_GE(screen.log().Count("log", "level04.toml: cannot open"), 1u);
    // The broken level stays the chosen one and is not exchanged for another.
    EXPECT_EQ(Prefs::GetInt("LEVEL_NO"), 3);
    ASSERT_TRUE(screen.ui().Levels[2]->activeSelf());
    GameObject& zone = screen.Zone("FinalStop");
    EXPECT_TRUE(zone.CompareTag("FinalStop"));
    screen.RunReal(2.0);
    GameObject& truck = *screen.engine().FindWithTag("PlayerTractor");
    EXPECT_GT(truck.transform().position().y, 5.0f);  // resting on the flat ground, not fallen through
    EXPECT_FALSE(screen.ui().OverPanel->activeSelf());
}

// Every level at rest: truck and trailer settle on their markers and the load stays on the trailer.
class PlaySceneAtRest : public testing::TestWithParam<int> {};

TEST_P(PlaySceneAtRest, NothingIsLostWhileTheRigStandsStill) {
    LevelScreen screen({GetParam()});
    screen.RunReal(6.0);
    // A load that slid off and touched the ground would start the game-over routine, so these two
    // checks also cover the cargo.
    EXPECT_FALSE(screen.ui().OverPanel->activeSelf());
    EXPECT_FALSE(screen.Running("OnGameOverCo"));
    GameObject& truck = *screen.engine().FindWithTag("PlayerTractor");
    GameObject& marker = screen.Zone("PlayerStartingPos");
    EXPECT_LT(Vec3::Distance(truck.transform().position(), marker.transform().position()), 1.5f);
    // An upward part above 0.9 allows a tilt of about 25 degrees, enough for a slope but not for a
    // truck on its side.
    EXPECT_GT(truck.transform().up().y, 0.9f);
    EXPECT_EQ(screen.log().Errors(), 0u);
}

// Range leaves out its end, so this runs levels 1 to 16.
INSTANTIATE_TEST_SUITE_P(Levels, PlaySceneAtRest, testing::Range(1, 17));

}  // namespace
