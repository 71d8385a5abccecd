/*
 * Turns level files into what the level buttons show: a caption from the file's setting, and a
 * small world with sun, sky and camera. InstallLevelPictures registers a builder with an engine,
 * which is later given a world and a name such as "level3". BuildLevelPicture registers the same
 * builder on the world itself and runs it at once, so both ways give the same picture.
 */
#include "menu/level_pictures.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "level/level_world.h"
#include "level/play_scene_vehicles.h"
#include "platform/core/engine.h"
#include "platform/data/level_data.h"
#include "platform/scene/render.h"
#include "platform/scene/visual.h"
#include "platform/scene/world_pictures.h"

namespace hg {

namespace {

constexpr int kLevelCount = 16;
constexpr std::string_view kLevelPrefix = "level";

// The level number in "level3", or 0.
int LevelOf(std::string_view name) {
    if (name.substr(0, kLevelPrefix.size()) != kLevelPrefix) return 0;
    const std::string_view digits = name.substr(kLevelPrefix.size());
    int level = 0;
    const auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
    // The number must fill the rest of the name: "level3b" stops early and "level" has no digits,
    // so both give 0, as does "level17" by the range below.
    if (fault != std::errc{} || end != digits.data() + digits.size()) return 0;
    return level >= 1 && level <= kLevelCount ? level : 0;
}

// The level's own day look, as its screen sets it.
void LightTheDay(Engine& world) {
    GameObject& sun = world.CreateObject("DirecLight");
    sun.transform().SetRotation(Quat::Euler(50, -30, 0));
    Light& light = sun.AddComponent<Light>();
    light.kind = Light::Kind::Directional;
    light.intensity = 0.45f;
    RenderSettings::SetSkybox(Material{"SkyBoxDay", {0.35f, 0.60f, 0.95f, 1}, {0.80f, 0.90f, 1.00f, 1}});
    RenderSettings::SetAmbientLight(Color{0.62f, 0.64f, 0.66f, 1});
}

// Behind and above the truck's start, looking down the road past the trailer's yard.
void PlaceCamera(Engine& world, const LevelData& data, Vec3 start) {
    // Yaw 0 looks along +z, hence sine for x and cosine for z; the y of this Vec2 is the world's
    // z.
    Vec2 ahead{std::sin(data.truckStart.yawDeg * kDegToRad), std::cos(data.truckStart.yawDeg * kDegToRad)};
    // The first leg of the route is preferred to the truck's yaw. A leg of 0.1 or less keeps the
    // yaw, which also avoids dividing by zero.
    if (data.route.size() >= 2) {
        const Vec2 d{data.route[1].x - data.route[0].x, data.route[1].y - data.route[0].y};
        const float length = std::hypot(d.x, d.y);
        if (length > 0.1f) ahead = {d.x / length, d.y / length};
    }
    GameObject& camera = world.CreateObject("PictureCamera");
    // With ahead {0, 1} and a start at the origin, the camera stands at {0, 8, -12} and looks at
    // {0, 0, 30}.
    camera.transform().SetPosition({start.x - ahead.x * 12, start.y + 8, start.z - ahead.y * 12});
    camera.transform().LookAt({start.x + ahead.x * 30, start.y, start.z + ahead.y * 30});
    camera.AddComponent<Camera>().fieldOfView = 55;
}

}  // namespace

std::string LevelPictureName(int level) {
    return "world:level" + std::to_string(level);
}

std::string LevelSettingCaption(int level) {
    std::string setting = LoadLevelFile(LevelFilePath(level), level).level.setting;
    // The character goes through unsigned char because toupper is undefined for negative values.
    std::transform(setting.begin(), setting.end(), setting.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return setting;
}

void InstallLevelPictures(Engine& engine) {
    // The files of this engine's level folder, whichever engine the pictures are built in.
    std::vector<std::string> files;
    for (int n = 1; n <= kLevelCount; ++n) files.push_back(LevelFilePath(n));
    // The paths are captured by value, since the builder outlives this call.
    WorldPictures::SetBuilder(engine, [files](Engine& world, std::string_view name) {
        const int level = LevelOf(name);
        // False tells the caller that the name is not a level and that nothing was built.
        if (!level) return false;
        const LevelData data = LoadLevelFile(files[static_cast<size_t>(level - 1)], level).level;
        LevelObjects built = BuildLevelWorld(world, data, TrailerBedHeight());
        built.level.SetActive(true);
        LightTheDay(world);
        PlaceCamera(world, data, built.playerStart->transform().position());
        return true;
    });
}

bool BuildLevelPicture(Engine& world, std::string_view name) {
    InstallLevelPictures(world);
    const WorldPictureBuilder* build = WorldPictures::Builder(world);
    return build && (*build)(world, name);
}

}  // namespace hg
