#include "platform/data/level_data.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string_view>

#ifndef HAULAGE_DATA_DIR
#define HAULAGE_DATA_DIR "data"
#endif

namespace hg {

namespace {

std::string gLevelDir;

constexpr int kMaxResolution = 1025;
constexpr float kMaxExtent = 4000.0f;

// Reads typed values out of one parsed file; the first fault is kept, with file, line and key.
class LevelReader {
  public:
    LevelReader(std::string source) : source_(std::move(source)) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    void Fail(const toml::node* near, std::string_view key, std::string_view what) {
        if (failed()) return;
        std::string where = source_;
        if (near && near->source().begin.line > 0) where += ":" + std::to_string(near->source().begin.line);
        error_ = where + ": " + std::string(key) + ": " + std::string(what);
    }

    const toml::table* Table(const toml::table& parent, std::string_view key, std::string_view path) {
        const toml::node* n = parent.get(key);
        if (!n) {
            Fail(&parent, path, "missing table");
            return nullptr;
        }
        if (!n->is_table()) {
            Fail(n, path, "expected a table");
            return nullptr;
        }
        return n->as_table();
    }

    // A number (integer or float); `fallback` when absent and not required.
    float Number(const toml::table& t, std::string_view key, std::string_view path,
                 std::optional<float> fallback, float lo = -kMaxExtent * 4, float hi = kMaxExtent * 4) {
        const toml::node* n = t.get(key);
        if (!n) {
            if (fallback) return *fallback;
            Fail(&t, path, "missing key");
            return 0.0f;
        }
        std::optional<double> v = n->value<double>();
        if (!v || !std::isfinite(*v)) {
            Fail(n, path, "expected a number");
            return 0.0f;
        }
        if (*v < lo || *v > hi) {
            Fail(n, path, "out of range (" + Json(lo) + " to " + Json(hi) + ")");
            return 0.0f;
        }
        return static_cast<float>(*v);
    }

    int Integer(const toml::table& t, std::string_view key, std::string_view path,
                std::optional<int> fallback, int lo, int hi) {
        const toml::node* n = t.get(key);
        if (!n) {
            if (fallback) return *fallback;
            Fail(&t, path, "missing key");
            return 0;
        }
        std::optional<int64_t> v = n->is_integer() ? n->value<int64_t>() : std::nullopt;
        if (!v) {
            Fail(n, path, "expected an integer");
            return 0;
        }
        if (*v < lo || *v > hi) {
            Fail(n, path, "out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
            return 0;
        }
        return static_cast<int>(*v);
    }

    bool Bool(const toml::table& t, std::string_view key, std::string_view path, bool fallback) {
        const toml::node* n = t.get(key);
        if (!n) return fallback;
        if (!n->is_boolean()) {
            Fail(n, path, "expected true or false");
            return fallback;
        }
        return n->value<bool>().value_or(fallback);
    }

    std::string Text(const toml::table& t, std::string_view key, std::string_view path,
                     std::string fallback) {
        const toml::node* n = t.get(key);
        if (!n) return fallback;
        if (!n->is_string()) {
            Fail(n, path, "expected a text");
            return fallback;
        }
        return n->value<std::string>().value_or(fallback);
    }

    // An array of `count` numbers.
    std::vector<float> Numbers(const toml::node* n, const toml::node* near, std::string_view path,
                               size_t count) {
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
        if (!n && fallback) return *fallback;
        std::vector<float> v = Numbers(n, &t, path, 3);
        return {v[0], v[1], v[2]};
    }

    // A key the level format does not know is a typing error (or a key under the wrong table).
    void OnlyKeys(const toml::table& t, std::string_view path,
                  std::initializer_list<std::string_view> known) {
        for (const auto& [key, node] : t) {
            if (std::find(known.begin(), known.end(), key.str()) != known.end()) continue;
            std::string where =
                path.empty() ? std::string(key.str()) : std::string(path) + "." + std::string(key.str());
            Fail(&node, where, "unknown key");
            return;
        }
    }

    Vec2 Vector2(const toml::node* n, const toml::node* near, std::string_view path) {
        std::vector<float> v = Numbers(n, near, path, 2);
        return {v[0], v[1]};
    }

  private:
    static std::string Json(float f) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
        return buf;
    }
    std::string source_;
    std::string error_;
};

void ReadTerrain(LevelReader& r, const toml::table& root, TerrainSpec& t) {
    const toml::table* tt = r.Table(root, "terrain", "terrain");
    if (!tt) return;
    r.OnlyKeys(*tt, "terrain",
               {"size", "resolution", "seed", "hill_height", "hill_wavelength", "base_height", "octaves",
                "road_width", "road_hills"});
    Vec2 size = r.Vector2(tt->get("size"), tt, "terrain.size");
    t.sizeX = size.x;
    t.sizeZ = size.y;
    if (!r.failed() && (size.x < 20 || size.y < 20 || size.x > kMaxExtent || size.y > kMaxExtent))
        r.Fail(tt->get("size"), "terrain.size", "each side must be 20 to 4000 metres");
    t.resolution = r.Integer(*tt, "resolution", "terrain.resolution", std::nullopt, 2, kMaxResolution);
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
    const toml::table* t = r.Table(root, key, key);
    if (!t) return;
    std::string k(key);
    r.OnlyKeys(*t, k, {"position", "yaw"});
    pose.position = r.Vector3(*t, "position", k + ".position");
    pose.yawDeg = r.Number(*t, "yaw", k + ".yaw", std::nullopt, -360.0f, 360.0f);
}

LevelZone ReadZone(LevelReader& r, const toml::table& t, const std::string& path) {
    LevelZone z;
    r.OnlyKeys(t, path, {"center", "size", "yaw"});
    z.center = r.Vector3(t, "center", path + ".center");
    z.size = r.Vector3(t, "size", path + ".size");
    z.yawDeg = r.Number(t, "yaw", path + ".yaw", 0.0f, -360.0f, 360.0f);
    if (!r.failed() && (z.size.x <= 0 || z.size.y <= 0 || z.size.z <= 0))
        r.Fail(t.get("size"), path + ".size", "every side must be above 0");
    return z;
}

// An optional array of tables, e.g. [[game_over]].
template <class Fn>
void ForEachTable(LevelReader& r, const toml::table& root, std::string_view key, Fn fn) {
    const toml::node* n = root.get(key);
    if (!n) return;
    const toml::array* a = n->as_array();
    if (!a) {
        r.Fail(n, key, "expected an array of tables ([[" + std::string(key) + "]])");
        return;
    }
    size_t i = 0;
    for (const toml::node& e : *a) {
        std::string path = std::string(key) + "[" + std::to_string(i++) + "]";
        if (!e.is_table()) {
            r.Fail(&e, path, "expected a table");
            return;
        }
        fn(*e.as_table(), path);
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
    if (!a || a->size() < 2) {
        r.Fail(n, "route", "expected at least two way points [x, z]");
        return;
    }
    size_t i = 0;
    for (const toml::node& e : *a) route.push_back(r.Vector2(&e, n, "route[" + std::to_string(i++) + "]"));
}

LevelProp ReadProp(LevelReader& r, const toml::table& t, const std::string& path) {
    LevelProp p;
    r.OnlyKeys(t, path, {"kind", "on", "position", "size", "yaw", "body", "watched", "mass"});
    p.kind = r.Text(t, "kind", path + ".kind", "");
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
    return std::fabs(p.x) <= t.sizeX * 0.5f && std::fabs(p.z) <= t.sizeZ * 0.5f;
}

// Everything that must stand on the ground must lie on the terrain.
void CheckPlacement(LevelReader& r, const toml::table& root, const LevelData& d) {
    if (r.failed()) return;
    auto check = [&](Vec3 p, std::string_view key) {
        if (!r.failed() && !Inside(d.terrain, p))
            r.Fail(root.get(key.substr(0, key.find('.'))), key, "lies outside the terrain");
    };
    check(d.truckStart.position, "truck.position");
    check(d.trailerStart.position, "trailer.position");
    check(d.parking.center, "parking.center");
    for (size_t i = 0; i < d.route.size(); ++i)
        check(Vec3{d.route[i].x, 0, d.route[i].y}, "route[" + std::to_string(i) + "]");
}

// An optional text that must be one of `choices`.
template <size_t N>
std::string ReadChoice(LevelReader& r, const toml::table& root, std::string_view key,
                       const char* const (&choices)[N], const std::string& fallback) {
    std::string v = r.Text(root, key, key, fallback);
    for (const char* c : choices)
        if (v == c) return v;
    std::string list;
    for (size_t i = 0; i < N; ++i) list += (i ? (i + 1 == N ? " or " : ", ") : "") + std::string(choices[i]);
    r.Fail(root.get(key), key, "expected " + list);
    return fallback;
}

LevelData ReadLevel(LevelReader& r, const toml::table& root, int number) {
    LevelData d;
    d.number = number;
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
    CheckPlacement(r, root, d);
    return d;
}

// --- procedural ground

uint32_t Hash(int32_t x, int32_t z, uint32_t seed) {
    uint32_t h =
        static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(z) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

float Lattice(int32_t x, int32_t z, uint32_t seed) {
    return static_cast<float>(Hash(x, z, seed) & 0xffffu) / 65535.0f;
}

float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// Smooth value noise in 0..1 with one lattice cell per `cell` metres.
float ValueNoise(float x, float z, float cell, uint32_t seed) {
    float fx = x / cell, fz = z / cell;
    float x0f = std::floor(fx), z0f = std::floor(fz);
    auto x0 = static_cast<int32_t>(x0f), z0 = static_cast<int32_t>(z0f);
    float tx = Smooth(fx - x0f), tz = Smooth(fz - z0f);
    float a = Lerp(Lattice(x0, z0, seed), Lattice(x0 + 1, z0, seed), tx);
    float b = Lerp(Lattice(x0, z0 + 1, seed), Lattice(x0 + 1, z0 + 1, seed), tx);
    return Lerp(a, b, tz);
}

// Hills in 0..1: octaves of value noise, each half the size and half the height of the last.
float Hills(const TerrainSpec& t, float x, float z) {
    float sum = 0, norm = 0, amp = 1, cell = t.hillWavelength;
    for (int o = 0; o < t.octaves; ++o) {
        sum += amp * ValueNoise(x, z, cell, t.seed + static_cast<uint32_t>(o) * 977u);
        norm += amp;
        amp *= 0.5f;
        cell *= 0.5f;
    }
    return norm > 0 ? sum / norm : 0.0f;
}

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    float dx = b.x - a.x, dz = b.y - a.y;
    float len2 = dx * dx + dz * dz;
    float t = len2 > 1e-6f ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dz) / len2, 0.0f, 1.0f) : 0.0f;
    float ex = a.x + t * dx - p.x, ez = a.y + t * dz - p.y;
    return std::sqrt(ex * ex + ez * ez);
}

}  // namespace

LevelLoadResult ParseLevelText(const std::string& text, const std::string& sourceName, int number) {
    LevelLoadResult out;
    toml::table root;
    try {
        root = toml::parse(text, sourceName);
    } catch (const toml::parse_error& e) {
        out.error =
            sourceName + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
        out.level = DefaultLevel(number);
        return out;
    }
    LevelReader reader(sourceName);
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LevelLoadResult out;
        out.error = path + ": cannot open the level file";
        out.level = DefaultLevel(number);
        return out;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseLevelText(text.str(), path, number);
}

std::string LevelFilePath(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.toml", number);
    std::string dir = gLevelDir.empty() ? std::string(HAULAGE_DATA_DIR) : gLevelDir;
    return dir + "/levels/" + name;
}

void SetLevelDataDir(std::string dir) {
    gLevelDir = std::move(dir);
}

LevelData DefaultLevel(int number) {
    LevelData d;
    d.number = number;
    d.title = "Level " + std::to_string(number);
    d.terrain.hillHeight = 0.0f;
    d.terrain.resolution = 33;
    d.truckStart = {{0, 1.5f, -150}, 0};
    d.trailerStart = {{0, 1.5f, -134}, 0};
    d.parking = {{0, 2, 150}, {14, 4, 20}, 0};
    d.route = {{0, -150}, {0, 150}};
    // Driving on past the parking zone still loses the attempt.
    d.gameOverZones = {{{0, 2, 176}, {60, 4, 8}, 0}};
    return d;
}

// Distance from every sample to the route, where it is nearer than `reach` (reach elsewhere): each
// segment only visits the samples round it, so long routes on large grounds stay cheap.
std::vector<float> RouteDistances(const TerrainSpec& spec, int res, const std::vector<Vec2>& route,
                                  float reach) {
    std::vector<float> out(static_cast<size_t>(res) * static_cast<size_t>(res), reach);
    if (route.empty()) return out;
    const float stepX = spec.sizeX / static_cast<float>(res - 1),
                stepZ = spec.sizeZ / static_cast<float>(res - 1);
    auto column = [&](float x) { return (x + spec.sizeX * 0.5f) / stepX; };
    auto row = [&](float z) { return (z + spec.sizeZ * 0.5f) / stepZ; };
    // A single way point is a segment of no length.
    for (size_t i = 0; i == 0 || i + 1 < route.size(); ++i) {
        Vec2 a = route[i], b = route[std::min(i + 1, route.size() - 1)];
        int x0 = std::max(0, static_cast<int>(std::floor(column(std::min(a.x, b.x) - reach))));
        int x1 = std::min(res - 1, static_cast<int>(std::ceil(column(std::max(a.x, b.x) + reach))));
        int z0 = std::max(0, static_cast<int>(std::floor(row(std::min(a.y, b.y) - reach))));
        int z1 = std::min(res - 1, static_cast<int>(std::ceil(row(std::max(a.y, b.y) + reach))));
        for (int iz = z0; iz <= z1; ++iz)
            for (int ix = x0; ix <= x1; ++ix) {
                Vec2 p{-spec.sizeX * 0.5f + stepX * static_cast<float>(ix),
                       -spec.sizeZ * 0.5f + stepZ * static_cast<float>(iz)};
                float& d = out[static_cast<size_t>(iz) * static_cast<size_t>(res) + static_cast<size_t>(ix)];
                d = std::min(d, DistanceToSegment(p, a, b));
            }
    }
    return out;
}

std::vector<float> BuildTerrainHeights(const TerrainSpec& spec, const std::vector<Vec2>& route) {
    int res = std::clamp(spec.resolution, 2, kMaxResolution);
    std::vector<float> heights(static_cast<size_t>(res) * static_cast<size_t>(res));
    float stepX = spec.sizeX / static_cast<float>(res - 1), stepZ = spec.sizeZ / static_cast<float>(res - 1);
    float halfRoad = spec.roadWidth * 0.5f;
    // Beyond this distance the road no longer flattens the hills.
    const float reach = halfRoad + std::max(halfRoad, 1.0f) + 1.0f;
    const std::vector<float> toRoute = RouteDistances(spec, res, route, reach);
    // A raised rim keeps the truck on the map.
    constexpr float kRimWidth = 14.0f, kRimHeight = 8.0f;
    for (int iz = 0; iz < res; ++iz) {
        for (int ix = 0; ix < res; ++ix) {
            float x = -spec.sizeX * 0.5f + stepX * static_cast<float>(ix);
            float z = -spec.sizeZ * 0.5f + stepZ * static_cast<float>(iz);
            float toRoad =
                toRoute[static_cast<size_t>(iz) * static_cast<size_t>(res) + static_cast<size_t>(ix)];
            float off = spec.roadWidth > 0
                            ? Smooth(std::clamp((toRoad - halfRoad) / std::max(halfRoad, 1.0f), 0.0f, 1.0f))
                            : 1.0f;
            float keep = spec.roadHills + (1.0f - spec.roadHills) * off;
            float edge = std::min(
                {x + spec.sizeX * 0.5f, spec.sizeX * 0.5f - x, z + spec.sizeZ * 0.5f, spec.sizeZ * 0.5f - z});
            float rim = kRimHeight * Smooth(std::clamp(1.0f - edge / kRimWidth, 0.0f, 1.0f));
            heights[static_cast<size_t>(iz) * static_cast<size_t>(res) + static_cast<size_t>(ix)] =
                spec.baseHeight + spec.hillHeight * Hills(spec, x, z) * keep + rim;
        }
    }
    return heights;
}

}  // namespace hg
