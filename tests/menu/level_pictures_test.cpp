// The worlds of the level cards' pictures: each level's own ground and road with a day sky and a
// camera, built without a window; the cards name their levels' settings.
#include "menu/level_pictures.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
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
