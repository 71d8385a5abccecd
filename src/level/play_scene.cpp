// The "PlayScene" screen: the chosen level's world among sixteen level entries (the set-up switches
// on the chosen one), the truck, the trailers, the sky and light, the chase camera, the interface and
// the controller `PlayUI`.
#include "level/play_scene.h"

#include <string>
#include <vector>

#include "level/aids/driving_aids.h"
#include "level/chase_camera.h"
#include "level/level_road.h"
#include "level/level_world.h"
#include "level/play_scene_guides.h"
#include "level/play_scene_ui.h"
#include "level/play_scene_vehicles.h"
#include "level/play_ui.h"
#include "level/rig_effects.h"
#include "level/terrain_switch.h"
#include "level/world_settings.h"
#include "platform/core/engine.h"
#include "platform/data/level_data.h"
#include "platform/scene/audio.h"
#include "platform/scene/render.h"
#include "platform/scene/visual.h"
#include "progress/aid_settings.h"
#include "progress/run_state.h"

namespace hg {

namespace {

constexpr int kLevelCount = 16;
// Ground tiles wholly farther than this from the camera are not drawn.
constexpr float kTileDrawDistance = 600.0f;

// A broken level file is reported and replaced by a flat level, so the screen stays usable.
std::vector<LevelData> LoadLevels() {
    std::vector<LevelData> levels;
    for (int n = 1; n <= kLevelCount; ++n) {
        LevelLoadResult r = LoadLevelFile(LevelFilePath(n), n);
        if (!r.ok) Debug::LogError(r.error + " (level " + std::to_string(n) + " falls back to a flat level)");
        levels.push_back(std::move(r.level));
    }
    return levels;
}

AudioSource& SoundObject(Engine& engine, GameObject& parent, const char* name) {
    GameObject& o = engine.CreateObject(name, &parent);
    return o.AddComponent<AudioSource>(AudioClip{name});
}

PlayUI& BuildController(Engine& engine) {
    GameObject& o = engine.CreateObject("PlayUI");
    PlayUI& ui = o.AddComponent<PlayUI>();
    // The click sound plays through the controller's own source.
    o.AddComponent<AudioSource>();
    ui.ButtonSound = AudioClip{"ButtonSound"};
    ui.GameOverSfx = SoundObject(engine, o, "GameOverSfx");
    ui.TrailerAttachSound = SoundObject(engine, o, "TrailerAttachSound");
    ui.SkyboxDay = Material{"SkyBoxDay", {0.35f, 0.60f, 0.95f, 1}, {0.80f, 0.90f, 1.00f, 1}};
    ui.SkyboxNight = Material{"SkyboxNight", {0.02f, 0.03f, 0.08f, 1}, {0.10f, 0.12f, 0.22f, 1}};
    ui.Day = Color{0.62f, 0.64f, 0.66f, 1};
    ui.Night = Color{0.12f, 0.14f, 0.25f, 1};
    return ui;
}

void BuildLight(Engine& engine, PlayUI& ui) {
    GameObject& o = engine.CreateObject("DirecLight");
    o.transform().SetRotation(Quat::Euler(50, -30, 0));
    Light& light = o.AddComponent<Light>();
    light.kind = Light::Kind::Directional;
    light.intensity = 0.45f;
    ui.DirecLight = o;
}

struct World {
    std::vector<ObjRef> playerStarts;
    std::vector<ObjRef> trailerStarts;
    std::vector<int> groundTiles;
};

// Only the chosen level gets its ground, zones, props and walkers; every other entry of the list is
// an empty, inactive level object with its two start markers, so the lists keep one entry a level.
World BuildLevels(Engine& engine, PlayUI& ui, const std::vector<LevelData>& levels) {
    World w;
    const float bed = TrailerBedHeight();
    for (size_t i = 0; i < levels.size(); ++i) {
        const bool chosen = static_cast<int>(i) + 1 == RunState::LevelToPlay;
        LevelObjects lo =
            chosen ? BuildLevelWorld(engine, levels[i], bed) : BuildLevelMarkers(engine, levels[i]);
        ui.Levels.push_back(lo.level);
        w.playerStarts.push_back(lo.playerStart);
        w.trailerStarts.push_back(lo.trailerStart);
        w.groundTiles.push_back(lo.groundTiles);
    }
    return w;
}

// The chosen level's entry of a per-level list, or null for a level number outside it.
template <class T>
const T* Chosen(const std::vector<T>& perLevel) {
    const int n = RunState::LevelToPlay;
    if (n < 1 || n > static_cast<int>(perLevel.size())) return nullptr;
    return &perLevel[static_cast<size_t>(n - 1)];
}

// Where the ground is tiled, the camera stops drawing the tiles it cannot see, measured from a
// level reference the camera keeps behind its eye (the top-down view looks straight down).
ChaseCamera& BuildCamera(Engine& engine, GameObject& truck, const std::vector<ObjRef>& trailers,
                         bool tiledGround) {
    GameObject& o = engine.CreateObject("ChaseCamera");
    Camera& cam = o.AddComponent<Camera>();
    cam.fieldOfView = 60;
    cam.priority = 1;
    ChaseCamera& chase = o.AddComponent<ChaseCamera>();
    chase.Target = truck;
    chase.Trailers = trailers;
    if (!tiledGround) return chase;
    GameObject& reference = engine.CreateObject("TerrainReference", &o);
    chase.TerrainReference = reference;
    TerrainSwitch& tiles = o.AddComponent<TerrainSwitch>();
    tiles.attachedTransform = reference;
    tiles.maxTerrainVisibleDistance = kTileDrawDistance;
    return chase;
}

// The route drawn on the map is the chosen level's; a level number outside the list draws none.
std::vector<Vec2> ChosenRoute(const std::vector<LevelData>& levels) {
    const LevelData* level = Chosen(levels);
    return level ? level->route : std::vector<Vec2>{};
}

// Dust behind the wheels in the colour of the level's ground, smoke from the stack.
void AddRigEffects(GameObject& truck, const LevelData* level) {
    RigEffects& fx = truck.AddComponent<RigEffects>();
    if (!level) return;
    fx.gravelRoad = level->road == "gravel";
    fx.roadHalfWidth = PavedHalfWidth(level->terrain) + kShoulderWidth;
    fx.route = level->route;
    const Color worn = LookOfSetting(level->setting).worn;
    fx.dust = {worn.r * 1.1f, worn.g * 1.1f, worn.b * 1.1f, 0.45f};
}

}  // namespace

void BuildPlayScene(Engine& engine) {
    std::vector<LevelData> levels = LoadLevels();
    PlayUI& ui = BuildController(engine);
    BuildLight(engine, ui);
    World world = BuildLevels(engine, ui, levels);
    BuildTrailers(engine, ui, world.trailerStarts);
    GameObject& truck = BuildTruck(engine, ui, world.playerStarts);
    AddRigEffects(truck, Chosen(levels));
    const LevelData* chosen = Chosen(levels);
    AudioCues::SetSetting(chosen ? chosen->setting : "");
    const ObjRef* start = Chosen(world.playerStarts);
    BuildDriverGuides(engine, truck, ui.Trailers, start ? *start : ObjRef{});
    const int* tiles = Chosen(world.groundTiles);
    ChaseCamera& camera = BuildCamera(engine, truck, ui.Trailers, tiles && *tiles > 1);
    BuildPlayCanvas(engine, ui, ChosenRoute(levels), truck);
    BuildRigCues(engine, ui, camera, truck);
    BuildDrivingAids(engine, ui, RunState::LevelToPlay, Chosen(levels));
    ApplyTextSize(engine, RunState::LevelToPlay);
}

}  // namespace hg
