#pragma once
// The content of one level, read from data/levels/levelNN.toml: the ground, where the truck and
// the trailer start, the parking zone, the hazards, the route and the props. The loader checks the
// file and answers with a message naming the file and the key; it never throws.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace hg {

// The finest ground grid a level may ask for, in samples per side.
inline constexpr int kMaxTerrainResolution = 1025;

// Seeded rolling hills: the ground is `base_height` plus a sum of smooth noise octaves, flattened
// along the route so that the road stays drivable.
struct TerrainSpec {
    float sizeX = 400.0f;
    float sizeZ = 400.0f;
    int resolution = 129;
    // Height of the flat ground above the terrain object's y.
    float baseHeight = 10.0f;
    // The tallest hill above the base height.
    float hillHeight = 6.0f;
    // Distance between two hill tops of the first octave, in metres.
    float hillWavelength = 90.0f;
    int octaves = 3;
    uint32_t seed = 1;
    // Width of the smoothed strip along the route.
    float roadWidth = 16.0f;
    // How much of the hill height the road keeps (0 flat road, 1 the raw hills).
    float roadHills = 0.35f;
};

// A position and a turn about the vertical axis. `position.y` is metres above the ground there.
struct LevelPose {
    Vec3 position{};
    float yawDeg = 0.0f;
};

// A box-shaped volume on the ground. `center.y` is metres above the ground there.
struct LevelZone {
    Vec3 center{};
    Vec3 size{10, 4, 10};
    float yawDeg = 0.0f;
};

// Scenery and loose objects. `watched` bodies lose the attempt when they touch the ground.
struct LevelProp {
    std::string kind;  // "tree", "rock", "crate", "cone", "house", "sign"
    // "" stands on the ground; "trailer" rides on the trailer's bed, `position` in the trailer's frame.
    std::string on;
    Vec3 position{};  // y above the ground (or the trailer's bed)
    Vec3 size{1, 1, 1};
    float yawDeg = 0.0f;
    bool body = false;     // a loose rigid body instead of fixed scenery
    bool watched = false;  // carries the fall watch
    float mass = 50.0f;
};

// The place a level is set in: its ground colours, props, sky tint and the road's surface.
inline constexpr const char* kLevelSettings[] = {"farm", "forest", "quarry", "harbour"};
inline constexpr const char* kRoadSurfaces[] = {"asphalt", "gravel"};

struct LevelData {
    int number = 0;
    std::string title;
    // One of kLevelSettings.
    std::string setting = "farm";
    // One of kRoadSurfaces.
    std::string road = "asphalt";
    TerrainSpec terrain;
    LevelPose truckStart;
    LevelPose trailerStart;
    LevelZone parking;
    std::vector<LevelZone> gameOverZones;
    std::vector<LevelZone> speedBreakers;
    // Way points of the route on the ground plane (x, z), from the start to the parking zone.
    std::vector<Vec2> route;
    std::vector<LevelProp> props;
};

struct LevelLoadResult {
    LevelData level;
    bool ok = false;
    // Empty when ok; otherwise "FILE: KEY: what is wrong" (with the line where known).
    std::string error;
};

// Parses one level file. On any fault `ok` is false, `error` names the file and key, and `level`
// holds the flat default level for that number.
LevelLoadResult LoadLevelFile(const std::string& path, int number);
// Parses level text (tests, and the file loader); `sourceName` names it in messages.
LevelLoadResult ParseLevelText(const std::string& text, const std::string& sourceName, int number);

// The path of level n's file: DATA_DIR/levels/levelNN.toml.
std::string LevelFilePath(int number);
// Overrides the data folder that holds "levels/" (empty restores the built-in one): of the current
// engine, or before any engine the one every engine starts with (an installed game).
void SetLevelDataDir(std::string dir);

// A flat, always drivable level: the fallback when a file cannot be used.
LevelData DefaultLevel(int number);

// The height samples of the ground (terrain_heights.cpp), row by row: heights[z * resolution + x], relative
// to the terrain object's y; the terrain's corner at min x, z lies at (-sizeX/2, -sizeZ/2).
std::vector<float> BuildTerrainHeights(const TerrainSpec& spec, const std::vector<Vec2>& route);

// For every height sample (laid out as above), its distance to the route where that is below `reach`;
// `reach` elsewhere.
std::vector<float> RouteDistances(const TerrainSpec& spec, int res, const std::vector<Vec2>& route,
                                  float reach);

}  // namespace hg
