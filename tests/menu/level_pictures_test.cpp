// The worlds of the level cards' pictures: each level's own ground and road with a day sky and a
// camera, built without a window; the cards name their levels' settings.
#include "menu/level_pictures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/data/level_data.h"
#include "platform/physics/physics.h"
#include "platform/scene/render.h"
#include "platform/scene/visual.h"

using namespace hg;

TEST(LevelPictures, EveryLevelBuildsItsWorldWithACameraAndADaySky) {
    for (int level = 1; level <= 16; ++level) {
        Engine world;
        ASSERT_TRUE(BuildLevelPicture(world, "level" + std::to_string(level))) << level;
        EXPECT_EQ(world.FindObjectsOfType<Camera>().size(), 1u) << level;
        EXPECT_FALSE(world.FindObjectsOfType<Terrain>().empty()) << level;
        EXPECT_TRUE(world.FindByName("Levels")->activeInHierarchy()) << level;
        EXPECT_EQ(RenderSettings::state().skybox.name, "SkyBoxDay");
    }
}

TEST(LevelPictures, OtherNamesBuildNothing) {
    for (const char* name : {"level0", "level17", "level", "level3x", "garage", ""}) {
        Engine world;
        EXPECT_FALSE(BuildLevelPicture(world, name)) << name;
        EXPECT_TRUE(world.AllObjects().empty()) << name;
    }
}

TEST(LevelPictures, CardsNameTheSettingOfTheirLevel) {
    Engine engine;
    EXPECT_EQ(LevelPictureName(3), "world:level3");
    EXPECT_EQ(LevelSettingCaption(1), "FARM");
    EXPECT_EQ(LevelSettingCaption(2), "FOREST");
    EXPECT_EQ(LevelSettingCaption(3), "QUARRY");
    EXPECT_EQ(LevelSettingCaption(4), "HARBOUR");
}

// A level file that cannot be used is the flat farm the level plays as: its card says so, quietly,
// and its picture is of that flat level.
TEST(LevelPictures, ABrokenLevelFileIsTheFlatFarmItPlaysAs) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("haulage_pictures_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "levels");
    std::filesystem::copy_file(LevelFilePath(3), dir / "levels" / "level03.toml",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(dir / "levels" / "level03.toml", std::ios::app) << "\nsetting = [\n";
    SetLevelDataDir(dir.string());
    {
        Engine engine;
        EXPECT_EQ(LevelSettingCaption(3), "FARM");
        Engine world;
        EXPECT_TRUE(BuildLevelPicture(world, "level3"));
        EXPECT_FALSE(world.FindObjectsOfType<Terrain>().empty());
    }
    SetLevelDataDir("");
    std::filesystem::remove_all(dir);
}
