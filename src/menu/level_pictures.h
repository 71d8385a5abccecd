#pragma once
// The small pictures and captions of the level-select screen: each level's world as it is built for
// play, seen by day from behind the truck's start along the road, and the name of its setting.
#include <string>
#include <string_view>

namespace hg {

class Engine;

// The picture name a level button shows ("world:level3").
std::string LevelPictureName(int level);

// The caption of a level's setting ("FARM", "FOREST", "QUARRY", "HARBOUR"), read quietly from its level
// file: a file that cannot be used is the flat farm it plays as.
std::string LevelSettingCaption(int level);

// Lets the window draw the level pictures of `engine`'s level files.
void InstallLevelPictures(Engine& engine);

// Builds level `name` ("level3") into `world` with its day sky, sun and a camera; false for any other name.
bool BuildLevelPicture(Engine& world, std::string_view name);

}  // namespace hg
