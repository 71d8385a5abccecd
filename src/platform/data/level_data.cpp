#include "platform/data/level_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string_view>

#include "platform/core/run_setting.h"
#include "platform/data/toml_reader.h"

#ifndef HAULAGE_DATA_DIR
// Used when the build defines no folder. Being relative, it is resolved against the working
// directory.
#define HAULAGE_DATA_DIR "data"
#endif

namespace hg {

namespace {

// Never defined, as only its name matters: it gives this string setting a type of its own among
// the RunSettings.
struct LevelDirTag;
using LevelDir = RunSetting<LevelDirTag, std::string>;

constexpr int kMaxResolution = kMaxTerrainResolution;
// The longest terrain side in metres. Four times this, 16000, is also the default bound for plain
// numbers and vector parts.
constexpr float kMaxExtent = 4000.0f;

// The level format's getters on the shared reader: required keys unless a fallback is given.
class LevelReader : public TomlReader {
  public:
    explicit LevelReader(std::string source) : TomlReader(std::move(source)) {}

    // Null means the failure is already recorded, so callers just return.
    const toml::table* Table(const toml::table& parent, std::string_view key, std::string_view path) {
        return RequiredTable(parent, key, path);
    }

    // A number (integer or float); `fallback` when absent and not required.
    float Number(const toml::table& t, std::string_view key, std::string_view path,
                 std::optional<float> fallback, float lo = -kMaxExtent * 4, float hi = kMaxExtent * 4) {
        // The fallback covers an absent key only. A key that is present but wrong still fails, and
        // the fallback itself is not range checked.
        if (!t.get(key) && fallback) return *fallback;
        const toml::node* n = Required(t, key, path);
        if (!n) return 0.0f;
        // NumberOf has recorded the failure when it gives no value; the 0 merely lets reading go
        // on.
        return static_cast<float>(NumberOf(*n, path, {lo, hi}).value_or(0.0));
    }

    int Integer(const toml::table& t, std::string_view key, std::string_view path,
                std::optional<int> fallback, int lo, int hi) {
        if (!t.get(key) && fallback) return *fallback;
        // OptionalInteger stays silent about an absent key, so the missing case has to be reported
        // first.
        if (!Required(t, key, path)) return 0;
        // The range is tested on the 64-bit value, and both bounds are ints, so the narrowing cast
        // cannot overflow.
        return static_cast<int>(OptionalInteger(t, key, path, {lo, hi}).value_or(0));
    }

    bool Bool(const toml::table& t, std::string_view key, std::string_view path, bool fallback) {
        // A value of the wrong type also yields the fallback, but with the failure recorded.
        return OptionalBool(t, key, path).value_or(fallback);
    }

    std::string Text(const toml::table& t, std::string_view key, std::string_view path,
                     std::string fallback) {
        return OptionalText(t, key, path).value_or(std::move(fallback));
    }

    // An array of `count` numbers.
    std::vector<float> Numbers(const toml::node* n, const toml::node* near, std::string_view path,
                               size_t count) {
        // `near` supplies the line for the message, since an absent node has none. Each return
        // hands back exactly `count` elements, so Vector3 and Vector2 can index the result without
        // a check.
        if (!n) {
            Fail(near, path, "missing key");
            return std::vector<float>(count, 0.0f);
        }
        const toml::array* a = n->as_array();
        if (!a || a->size() != count) {
            Fail(n, path, "expected an array of " + std::to_string(count) + " numbers");
            return std::vector<float>(count, 0.0f);
        }
        std::vector<float> out;
        for (const toml::node& e : *a) {
            // Integers convert as well, so [400, 400] and [400.0, 400.0] read the same.
            std::optional<double> v = e.value<double>();
            if (!v || !std::isfinite(*v) || std::fabs(*v) > kMaxExtent * 4) {
                Fail(&e, path, "expected finite numbers");
                return std::vector<float>(count, 0.0f);
            }
            out.push_back(static_cast<float>(*v));
        }
        return out;
    }

    Vec3 Vector3(const toml::table& t, std::string_view key, std::string_view path,
                 std::optional<Vec3> fallback = {}) {
        const toml::node* n = t.get(key);
        // Without a fallback the null node goes on to Numbers, which reports the missing key at
        // the line of the table.
        if (!n && fallback) return *fallback;
        std::vector<float> v = Numbers(n, &t, path, 3);
        return {v[0], v[1], v[2]};
    }

    // Takes a node instead of a key because route points are array elements and have no key to
    // look up.
    Vec2 Vector2(const toml::node* n, const toml::node* near, std::string_view path) {
        std::vector<float> v = Numbers(n, near, path, 2);
        return {v[0], v[1]};
    }
};

void ReadTerrain(LevelReader& r, const toml::table& root, TerrainSpec& t) {
    const toml::table* tt = r.Table(root, "terrain", "terrain");
    if (!tt) return;
    // Each key read below must be listed here as well, or a file that uses it is refused as having
    // an unknown key.
    r.OnlyKeys(*tt, "terrain",
               {"size", "resolution", "seed", "hill_height", "hill_wavelength", "base_height", "octaves",
                "road_width", "road_hills"});
    Vec2 size = r.Vector2(tt->get("size"), tt, "terrain.size");
    t.sizeX = size.x;
    t.sizeZ = size.y;
    // After a failed read the size is {0, 0}, which says nothing about the file, so the limits are
    // tested only on good values. A ground of 400 by 19 fails here, one of 400 by 20 passes.
    if (!r.failed() && (size.x < 20 || size.y < 20 || size.x > kMaxExtent || size.y > kMaxExtent))
        r.Fail(tt->get("size"), "terrain.size", "each side must be 20 to 4000 metres");
    t.resolution = r.Integer(*tt, "resolution", "terrain.resolution", std::nullopt, 2, kMaxResolution);
    // The value passes through an int, hence the upper bound of INT32_MAX. With negatives refused,
    // the cast to unsigned keeps the number as written.
    t.seed = static_cast<uint32_t>(r.Integer(*tt, "seed", "terrain.seed", std::nullopt, 0, INT32_MAX));
    t.hillHeight = r.Number(*tt, "hill_height", "terrain.hill_height", std::nullopt, 0.0f, 200.0f);
    t.hillWavelength =
        r.Number(*tt, "hill_wavelength", "terrain.hill_wavelength", std::nullopt, 5.0f, kMaxExtent);
    t.baseHeight = r.Number(*tt, "base_height", "terrain.base_height", 10.0f, 0.0f, 500.0f);
    t.octaves = r.Integer(*tt, "octaves", "terrain.octaves", 3, 1, 8);
    t.roadWidth = r.Number(*tt, "road_width", "terrain.road_width", 16.0f, 0.0f, 200.0f);
    t.roadHills = r.Number(*tt, "road_hills", "terrain.road_hills", 0.35f, 0.0f, 1.0f);
}

void ReadPose(LevelReader& r, const toml::table& root, std::string_view key, LevelPose& pose) {
    // The key doubles as the path in messages, as these tables sit at the top level. If the table
    // is missing, `pose` keeps its defaults.
    const toml::table* t = r.Table(root, key, key);
    if (!t) return;
    std::string k(key);
    r.OnlyKeys(*t, k, {"position", "yaw"});
    pose.position = r.Vector3(*t, "position", k + ".position");
    // Required here, whereas zones and props take a yaw of 0 when the key is absent.
    pose.yawDeg = r.Number(*t, "yaw", k + ".yaw", std::nullopt, -360.0f, 360.0f);
}

// Serves both the single parking table and the elements of the zone arrays; `path` tells them
// apart in messages, for instance "parking.size" and "game_over[1].size".
LevelZone ReadZone(LevelReader& r, const toml::table& t, const std::string& path) {
    LevelZone z;
    r.OnlyKeys(t, path, {"center", "size", "yaw"});
    z.center = r.Vector3(t, "center", path + ".center");
    z.size = r.Vector3(t, "size", path + ".size");
    z.yawDeg = r.Number(t, "yaw", path + ".yaw", 0.0f, -360.0f, 360.0f);
    // A failed read leaves zeros in the size, which this test must not take for the file's own
    // values.
    if (!r.failed() && (z.size.x <= 0 || z.size.y <= 0 || z.size.z <= 0))
        r.Fail(t.get("size"), path + ".size", "every side must be above 0");
    return z;
}

// An optional array of tables, e.g. [[game_over]].
template <class Fn>
void ForEachTable(LevelReader& r, const toml::table& root, std::string_view key, Fn fn) {
    // An absent key is an empty list, not a failure.
    const toml::node* n = root.get(key);
    if (!n) return;
    const toml::array* a = n->as_array();
    if (!a) {
        r.Fail(n, key, "expected an array of tables ([[" + std::string(key) + "]])");
        return;
    }
    size_t i = 0;
    for (const toml::node& e : *a) {
        // Counts from 0, so a fault in the second [[game_over]] table is reported under
        // "game_over[1]".
        std::string path = std::string(key) + "[" + std::to_string(i++) + "]";
        if (!e.is_table()) {
            r.Fail(&e, path, "expected a table");
            return;
        }
        fn(*e.as_table(), path);
        // Stops at the first bad element, since only the first failure is kept and the rest would
        // be read for nothing.
        if (r.failed()) return;
    }
}

void ReadRoute(LevelReader& r, const toml::table& root, std::vector<Vec2>& route) {
    const toml::node* n = root.get("route");
    if (!n) {
        r.Fail(&root, "route", "missing key");
        return;
    }
    const toml::array* a = n->as_array();
    // Two points make the shortest route that has a segment.
    if (!a || a->size() < 2) {
        r.Fail(n, "route", "expected at least two way points [x, z]");
        return;
    }
    size_t i = 0;
    // A bad point is appended as {0, 0} and the loop runs on. The reader keeps the message of the
    // first one, and ParseLevelText then drops the whole level.
    for (const toml::node& e : *a) route.push_back(r.Vector2(&e, n, "route[" + std::to_string(i++) + "]"));
}

LevelProp ReadProp(LevelReader& r, const toml::table& t, const std::string& path) {
    LevelProp p;
    r.OnlyKeys(t, path, {"kind", "on", "position", "size", "yaw", "body", "watched", "mass"});
    p.kind = r.Text(t, "kind", path + ".kind", "");
    // `kind` is required, though it is read with an empty fallback: an absent key and an empty
    // string both end up here. Other texts are accepted without comparing them to a list.
    if (p.kind.empty()) r.Fail(&t, path + ".kind", "missing key");
    p.on = r.Text(t, "on", path + ".on", "");
    if (!p.on.empty() && p.on != "trailer")
        r.Fail(t.get("on"), path + ".on", "expected \"trailer\" or no key");
    p.position = r.Vector3(t, "position", path + ".position");
    p.size = r.Vector3(t, "size", path + ".size", Vec3{1, 1, 1});
    p.yawDeg = r.Number(t, "yaw", path + ".yaw", 0.0f, -360.0f, 360.0f);
    p.body = r.Bool(t, "body", path + ".body", false);
    p.watched = r.Bool(t, "watched", path + ".watched", false);
    p.mass = r.Number(t, "mass", path + ".mass", 50.0f, 0.1f, 100000.0f);
    return p;
}

bool Inside(const TerrainSpec& t, Vec3 p) {
    // The terrain is centred on the origin, so a side of 400 m allows -200 to 200, edges included.
    // Height plays no part.
    return std::fabs(p.x) <= t.sizeX * 0.5f && std::fabs(p.z) <= t.sizeZ * 0.5f;
}

// Everything that must stand on the ground must lie on the terrain.
void CheckPlacement(LevelReader& r, const toml::table& root, const LevelData& d) {
    if (r.failed()) return;
    // The part of the key before the dot finds the table whose line goes into the message:
    // "truck.position" looks up "truck".
    auto check = [&](Vec3 p, std::string_view key) {
        if (!r.failed() && !Inside(d.terrain, p))
            r.Fail(root.get(key.substr(0, key.find('.'))), key, "lies outside the terrain");
    };
    check(d.truckStart.position, "truck.position");
    check(d.trailerStart.position, "trailer.position");
    check(d.parking.center, "parking.center");
    // A Vec2 way point keeps the ground's z in its y, so it is moved to z for the test.
    for (size_t i = 0; i < d.route.size(); ++i)
        check(Vec3{d.route[i].x, 0, d.route[i].y}, "route[" + std::to_string(i) + "]");
}

// An optional text that must be one of `choices`.
template <size_t N>
std::string ReadChoice(LevelReader& r, const toml::table& root, std::string_view key,
                       const char* const (&choices)[N], const std::string& fallback) {
    // The fallback goes through the same comparison as a text from the file, so it must itself be
    // one of `choices`, or a level without the key would fail.
    std::string v = r.Text(root, key, key, fallback);
    for (const char* c : choices)
        if (v == c) return v;
    std::string list;
    // Joins the choices for the message: two give "asphalt or gravel", four give "farm, forest,
    // quarry or harbour".
    for (size_t i = 0; i < N; ++i) list += (i ? (i + 1 == N ? " or " : ", ") : "") + std::string(choices[i]);
    r.Fail(root.get(key), key, "expected " + list);
    return fallback;
}

// Reads every section even after a failure and returns whatever it gathered, so the caller must
// ask r.failed() before using the result.
LevelData ReadLevel(LevelReader& r, const toml::table& root, int number) {
    LevelData d;
    d.number = number;
    // The empty path makes an unknown top-level key appear under its bare name.
    r.OnlyKeys(root, "",
               {"title", "setting", "road", "terrain", "truck", "trailer", "parking", "game_over",
                "speed_breaker", "route", "props"});
    d.title = r.Text(root, "title", "title", "Level " + std::to_string(number));
    d.setting = ReadChoice(r, root, "setting", kLevelSettings, d.setting);
    d.road = ReadChoice(r, root, "road", kRoadSurfaces, d.road);
    ReadTerrain(r, root, d.terrain);
    ReadPose(r, root, "truck", d.truckStart);
    ReadPose(r, root, "trailer", d.trailerStart);
    if (const toml::table* p = r.Table(root, "parking", "parking")) d.parking = ReadZone(r, *p, "parking");
    ForEachTable(r, root, "game_over", [&](const toml::table& t, const std::string& path) {
        d.gameOverZones.push_back(ReadZone(r, t, path));
    });
    ForEachTable(r, root, "speed_breaker", [&](const toml::table& t, const std::string& path) {
        d.speedBreakers.push_back(ReadZone(r, t, path));
    });
    ReadRoute(r, root, d.route);
    ForEachTable(r, root, "props", [&](const toml::table& t, const std::string& path) {
        d.props.push_back(ReadProp(r, t, path));
    });
    // Comes last because it compares positions from several sections with the terrain size.
    CheckPlacement(r, root, d);
    return d;
}

}  // namespace

LevelLoadResult ParseLevelText(const std::string& text, const std::string& sourceName, int number) {
    LevelLoadResult out;
    TomlDocument doc = ParseToml(text, sourceName);
    if (!doc.ok()) {
        out.error = std::move(doc.error);
        // The default level replaces everything, so a caller never receives a half-read one.
        out.level = DefaultLevel(number);
        return out;
    }
    const toml::table& root = doc.root;
    LevelReader reader(sourceName);
    // The reader works on nodes owned by `doc`, which therefore has to live until the reading is
    // done.
    LevelData data = ReadLevel(reader, root, number);
    if (reader.failed()) {
        out.error = reader.error();
        out.level = DefaultLevel(number);
        return out;
    }
    out.level = std::move(data);
    out.ok = true;
    return out;
}

LevelLoadResult LoadLevelFile(const std::string& path, int number) {
    TomlText file = ReadTomlFile(path, "level file");
    if (!file.ok()) {
        LevelLoadResult out;
        out.error = std::move(file.error);
        out.level = DefaultLevel(number);
        return out;
    }
    // The path becomes the source name, so messages about the content start with it.
    return ParseLevelText(file.text, path, number);
}

std::string LevelFilePath(int number) {
    char name[32];
    // Pads to two digits: 3 gives level03.toml and 120 gives level120.toml. Even the longest int
    // fits the buffer.
    std::snprintf(name, sizeof name, "level%02d.toml", number);
    const std::string& set = LevelDir::Get();
    std::string dir = set.empty() ? std::string(HAULAGE_DATA_DIR) : set;
    return dir + "/levels/" + name;
}

void SetLevelDataDir(std::string dir) {
    LevelDir::Set(std::move(dir));
}

// Built in code without touching the reader or the disk, so it is available when either has
// failed.
LevelData DefaultLevel(int number) {
    LevelData d;
    d.number = number;
    d.title = "Level " + std::to_string(number);
    // Hill noise is multiplied by this, so 0 leaves the base height and the raised rim.
    d.terrain.hillHeight = 0.0f;
    // With the default side of 400 m, 33 samples make 32 steps of 12.5 m, which is enough for
    // ground without hills.
    d.terrain.resolution = 33;
    d.truckStart = {{0, 1.5f, -150}, 0};
    d.trailerStart = {{0, 1.5f, -134}, 0};
    d.parking = {{0, 2, 150}, {14, 4, 20}, 0};
    d.route = {{0, -150}, {0, 150}};
    // Driving on past the parking zone still loses the attempt.
    d.gameOverZones = {{{0, 2, 176}, {60, 4, 8}, 0}};
    return d;
}

}  // namespace hg
