/*
 * Turns a level's route into flat strips drawn on the ground. BuildRoad samples the route into
 * stations, Cross lists the strips of one cross-section, and RoadLayer sweeps each strip along the
 * stations, asking for the ground height under every edge point. The lifts in Cross stack the
 * layers: shoulders lowest, then the surface, then tracks or painted lines.
 */
#include "level/level_road.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/scene/scenery.h"

namespace hg {

namespace {

// Stations along the road every metre and a half; a dash is two stations long.
constexpr float kStation = 1.5f;
// The centre line repeats every 2 + 2 = 4 stations and 68 / 4 = 17, so the dashes run on unbroken
// from piece to piece. A piece is 68 * 1.5 = 102 m long.
constexpr int kStationsPerPiece = 68;  // a whole number of dash rhythms
// No strip is wider than this across, so that it follows the ground's curve.
constexpr float kMaxStripWidth = 2.4f;

constexpr Color kAsphalt{0.24f, 0.24f, 0.25f, 1};
constexpr Color kGravel{0.56f, 0.51f, 0.43f, 1};
constexpr Color kShoulder{0.50f, 0.46f, 0.39f, 1};
constexpr Color kTracks{0.45f, 0.41f, 0.34f, 1};
constexpr Color kWhiteLine{0.86f, 0.86f, 0.82f, 1};
constexpr Color kCentreLine{0.90f, 0.76f, 0.22f, 1};

struct Station {
    Vec2 point, right;
};

struct StripSpec {
    float from, to;  // metres right of the centre
    Color color;
    float lift;
    int dash = 0, gap = 0;
    float grain = 0.5f;
};

// Keeps references only, so the stations and the ground function must outlive the layer.
class RoadLayer {
  public:
    RoadLayer(const std::vector<Station>& stations, const GroundHeight& ground)
        : stations_(stations), ground_(ground) {}

    // One strip over stations [first, last], split across into narrow bands.
    void Lay(GroundStrips& out, const StripSpec& s, size_t first, size_t last) const {
        // Asphalt 6.4 m wide gives 6.4 / 2.4 = 2.67, so three bands of about 2.13 m. A painted
        // line still gets one band.
        const int bands = std::max(1, static_cast<int>(std::ceil((s.to - s.from) / kMaxStripWidth)));
        for (int b = 0; b < bands; ++b) {
            float l = s.from + (s.to - s.from) * static_cast<float>(b) / static_cast<float>(bands);
            float r = s.from + (s.to - s.from) * static_cast<float>(b + 1) / static_cast<float>(bands);
            GroundStrip strip;
            strip.color = s.color;
            strip.lift = s.lift;
            strip.dash = s.dash, strip.gap = s.gap;
            strip.grain = s.grain;
            for (size_t i = first; i <= last; ++i) {
                strip.left.push_back(At(stations_[i], l));
                strip.right.push_back(At(stations_[i], r));
            }
            out.strips.push_back(std::move(strip));
        }
    }

  private:
    Vec3 At(const Station& s, float offset) const {
        float x = s.point.x + s.right.x * offset, z = s.point.y + s.right.y * offset;
        return {x, ground_(x, z), z};
    }
    const std::vector<Station>& stations_;
    const GroundHeight& ground_;
};

std::vector<StripSpec> Cross(const LevelData& level) {
    const float hp = PavedHalfWidth(level.terrain), sh = kShoulderWidth;
    std::vector<StripSpec> out{{-hp - sh, -hp, kShoulder, 0.05f, 0, 0, 0.65f},
                               {hp, hp + sh, kShoulder, 0.05f, 0, 0, 0.65f}};
    if (level.road == "gravel") {
        out.push_back({-hp, hp, kGravel, 0.06f, 0, 0, 0.5f});
        // Both ends are written out for each side so that `from` stays the smaller; multiplying by
        // `side` would swap the left strip's edges.
        for (float side : {-1.0f, 1.0f})
            out.push_back({side > 0 ? 0.8f : -1.9f, side > 0 ? 1.9f : -0.8f, kTracks, 0.075f, 0, 0, 0.45f});
        return out;
    }
    out.push_back({-hp, hp, kAsphalt, 0.06f, 0, 0, 0.35f});
    out.push_back({-hp + 0.2f, -hp + 0.35f, kWhiteLine, 0.085f, 0, 0, 0.1f});
    out.push_back({hp - 0.35f, hp - 0.2f, kWhiteLine, 0.085f, 0, 0, 0.1f});
    out.push_back({-0.07f, 0.07f, kCentreLine, 0.085f, 2, 2, 0.1f});
    return out;
}

}  // namespace

float PavedHalfWidth(const TerrainSpec& terrain) {
    // A corridor of 14 m gives 3.5 m; one of 10 m would give 2.5 m and is raised to 3.2 m.
    return std::clamp(terrain.roadWidth * 0.25f, 3.2f, 4.2f);
}

// Anything but "gravel" counts as asphalt, the same choice that Cross makes.
Color RoadColour(const std::string& surface) {
    return surface == "gravel" ? kGravel : kAsphalt;
}

void BuildRoad(Engine& engine, GameObject& parent, const LevelData& level, const RouteGeometry& route,
               const GroundHeight& ground) {
    // The road ends where the parking bay's concrete begins.
    const float length = route.length() - std::max(0.0f, level.parking.size.z * 0.5f - 0.5f);
    // Also catches a negative length, when the bay takes up more than the route has.
    if (length < kStation * 2) return;
    std::vector<Station> stations;
    const int count = static_cast<int>(length / kStation);
    for (int i = 0; i <= count; ++i) {
        // A remainder shorter than a station is dropped: 100 m gives 66 steps and ends at 99 m.
        // The min guards against rounding past the end.
        float s = std::min(length, static_cast<float>(i) * kStation);
        stations.push_back({route.PointAt(s), RightOf(route.HeadingAt(s, 3.0f))});
    }
    const RoadLayer layer(stations, ground);
    const std::vector<StripSpec> cross = Cross(level);
    // Pieces overlap by one station so that they meet; a piece starts on a dash boundary.
    for (size_t first = 0; first + 1 < stations.size(); first += kStationsPerPiece) {
        // With 101 stations the pieces cover 0 to 68 and 68 to 100. The loop condition stops a
        // piece of one station, which would have no area.
        const size_t last = std::min(stations.size() - 1, first + kStationsPerPiece);
        GameObject& piece = engine.CreateObject("Road", &parent);
        GroundStrips& strips = piece.AddComponent<GroundStrips>();
        for (const StripSpec& s : cross) layer.Lay(strips, s, first, last);
    }
}

}  // namespace hg
