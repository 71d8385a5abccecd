// Whether a level can be played: markers on the ground, zones on the terrain, and a way from the
// truck through the trailer to the parking zone that the truck can drive.
#include "platform/data/level_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>

namespace hg {

namespace {

constexpr int kLevelCount = 16;
constexpr float kFar = 1e30f;

// One decimal: metres, and percentages of grade.
std::string Metres(float v) {
    // Rounding can make a value look equal to its limit: a grade of 0.3004 exceeds a maximum of
    // 0.30, yet both print as 30.0.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

std::string Where(Vec2 p) {
    return "[" + Metres(p.x) + ", " + Metres(p.y) + "]";
}

std::string Indexed(const char* key, size_t i) {
    return std::string(key) + "[" + std::to_string(i) + "]";
}

// Drops the height. In the 2D code here the y of a Vec2 is the level's z.
Vec2 Ground2(Vec3 p) {
    return {p.x, p.z};
}

// The ground of a level as the level screen builds it, sampled between its grid points.
class Ground {
  public:
    // Members are initialised in the order of their declaration, and the other two need spec_
    // first. At least 2 points a side leave HeightAt one cell to interpolate in.
    explicit Ground(const LevelData& level)
        : spec_(level.terrain),
          resolution_(std::clamp(spec_.resolution, 2, 1025)),
          heights_(BuildTerrainHeights(spec_, level.route)) {}

    bool Inside(Vec2 p) const {
        return std::fabs(p.x) <= spec_.sizeX * 0.5f && std::fabs(p.y) <= spec_.sizeZ * 0.5f;
    }

    // Blends the four grid points around `p`; a point off the terrain takes the height at the
    // nearest edge. With sizeX 100 and a resolution of 5, x = 10 gives fx = 60 / 100 * 4 = 2.4, so
    // columns 2 and 3 are blended with tx = 0.4.
    float HeightAt(Vec2 p) const {
        float last = static_cast<float>(resolution_ - 1);
        float fx = std::clamp((p.x + spec_.sizeX * 0.5f) / spec_.sizeX * last, 0.0f, last);
        float fz = std::clamp((p.y + spec_.sizeZ * 0.5f) / spec_.sizeZ * last, 0.0f, last);
        // The last grid point has no cell beyond it, so the cell index stops at resolution_ - 2.
        // With 5 points, fx = 4 gives x0 = 3 and tx = 1, which reads column 4 and not a column 5.
        int x0 = std::min(static_cast<int>(fx), resolution_ - 2),
            z0 = std::min(static_cast<int>(fz), resolution_ - 2);
        float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
        float a = Lerp(At(x0, z0), At(x0 + 1, z0), tx);
        float b = Lerp(At(x0, z0 + 1), At(x0 + 1, z0 + 1), tx);
        return Lerp(a, b, tz);
    }

  private:
    float At(int x, int z) const {
        return heights_[static_cast<size_t>(z) * static_cast<size_t>(resolution_) + static_cast<size_t>(x)];
    }
    TerrainSpec spec_;
    int resolution_;
    std::vector<float> heights_;
};

// A zone's outline on the ground: its corners, turned by its yaw.
std::array<Vec2, 4> Corners(const LevelZone& z) {
    Quat turn = Quat::Euler(0, z.yawDeg, 0);
    std::array<Vec2, 4> out{};
    const float hx = z.size.x * 0.5f, hz = z.size.z * 0.5f;
    // The corners go round the outline, so neighbours in the array share an edge; Overlap takes
    // its edge directions from that order.
    const std::array<Vec2, 4> local{Vec2{-hx, -hz}, Vec2{hx, -hz}, Vec2{hx, hz}, Vec2{-hx, hz}};
    for (size_t i = 0; i < 4; ++i) out[i] = Ground2(z.center + turn * Vec3{local[i].x, 0, local[i].y});
    return out;
}

// Whether `p` lies within `margin` of the zone's outline or inside it.
bool Covers(const LevelZone& z, Vec2 p, float margin) {
    // Turning the point back by the yaw allows a plain comparison with the half sizes. The margin
    // widens each side, so the grown outline keeps square corners.
    Vec3 local = Quat::Euler(0, -z.yawDeg, 0) * Vec3{p.x - z.center.x, 0, p.y - z.center.z};
    return std::fabs(local.x) <= z.size.x * 0.5f + margin && std::fabs(local.z) <= z.size.z * 0.5f + margin;
}

// Two outlines overlap unless one of their edge directions separates them.
bool Overlap(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b) {
    // Projects both outlines on the normal of each edge of `p`; a gap between the two ranges
    // proves them apart. The normals are not of unit length, which scales both ranges alike and
    // leaves the comparison unchanged. The test is strict, so outlines that just touch count as
    // overlapping.
    auto separated = [](const std::array<Vec2, 4>& p, const std::array<Vec2, 4>& q) {
        for (size_t i = 0; i < 4; ++i) {
            Vec2 edge{p[(i + 1) % 4].x - p[i].x, p[(i + 1) % 4].y - p[i].y};
            Vec2 axis{-edge.y, edge.x};
            auto span = [&](const std::array<Vec2, 4>& r) {
                float lo = kFar, hi = -kFar;
                for (Vec2 c : r) {
                    float d = c.x * axis.x + c.y * axis.y;
                    lo = std::min(lo, d);
                    hi = std::max(hi, d);
                }
                return std::pair{lo, hi};
            };
            auto [plo, phi] = span(p);
            auto [qlo, qhi] = span(q);
            if (phi < qlo || qhi < plo) return true;
        }
        return false;
    };
    // The edges of both are tried, because turned zones may be separated along the edges of only
    // one of them.
    return !separated(a, b) && !separated(b, a);
}

// The heights above the ground that a zone spans.
float Bottom(const LevelZone& z) {
    return z.center.y - z.size.y * 0.5f;
}
float Top(const LevelZone& z) {
    return z.center.y + z.size.y * 0.5f;
}

// A zone the truck's body can touch: it reaches between the ground and the cab roof.
bool InTrucksReach(const LevelZone& z, const LevelCheckLimits& limits) {
    // With the default height of 3 m, a zone 2 m high centred at 4 m starts at 3 m and is out of
    // reach; centred at 3.5 m it starts at 2.5 m and counts.
    return Bottom(z) < limits.vehicleHeight && Top(z) > 0.0f;
}

// Where a place meets the route: the nearest point of it, on segment `segment` at `t` of its length.
struct RoutePoint {
    Vec2 at;
    size_t segment = 0;
    float t = 0;
};

RoutePoint Nearest(const std::vector<Vec2>& route, Vec2 p) {
    RoutePoint best{route.front()};
    float bestDistance = kFar;
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        Vec2 a = route[i], b = route[i + 1];
        float dx = b.x - a.x, dz = b.y - a.y, len2 = dx * dx + dz * dz;
        // Two equal route points make a segment without length; t = 0 then avoids a division by
        // zero.
        float t = len2 > 1e-6f ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dz) / len2, 0.0f, 1.0f) : 0.0f;
        Vec2 q{a.x + dx * t, a.y + dz * t};
        float d = std::hypot(q.x - p.x, q.y - p.y);
        if (d < bestDistance) {
            bestDistance = d;
            best = {q, i, t};
        }
    }
    return best;
}

// Follows the route from one of its points to another, in whichever direction that is.
void FollowRoute(const std::vector<Vec2>& route, RoutePoint from, RoutePoint to, std::vector<Vec2>& way) {
    // The starting point is not added, since the caller has already put it in `way`. Going from
    // segment 1 to segment 3 adds route[2], route[3] and `to.at`; going from 3 back to 1 adds
    // route[3], route[2] and `to.at`.
    bool ahead = to.segment > from.segment || (to.segment == from.segment && to.t >= from.t);
    if (ahead)
        for (size_t i = from.segment + 1; i <= to.segment; ++i) way.push_back(route[i]);
    else
        for (size_t i = from.segment; i > to.segment; --i) way.push_back(route[i]);
    way.push_back(to.at);
}

// The way the player drives: from the truck's start onto the route, along it to where it passes
// the trailer, out to the trailer and back, along the route to its end and into the parking zone.
std::vector<Vec2> Way(const LevelData& level) {
    const std::vector<Vec2>& route = level.route;
    Vec2 truck = Ground2(level.truckStart.position), trailer = Ground2(level.trailerStart.position);
    Vec2 parking = Ground2(level.parking.center);
    if (route.size() < 2) return {truck, trailer, parking};
    RoutePoint start = Nearest(route, truck), hitch = Nearest(route, trailer);
    // Segment n joins route[n] and route[n + 1], so the end of the route is t = 1 on segment size
    // - 2.
    RoutePoint end{route.back(), route.size() - 2, 1.0f};
    std::vector<Vec2> way{truck, start.at};
    FollowRoute(route, start, hitch, way);
    way.push_back(trailer);
    way.push_back(hitch.at);
    FollowRoute(route, hitch, end, way);
    way.push_back(parking);
    return way;
}

struct Sample {
    Vec2 at;
    float distance;  // along the way from the truck's start
};

std::vector<Sample> SampleWay(const std::vector<Vec2>& way, float step) {
    std::vector<Sample> out{{way.front(), 0.0f}};
    float travelled = 0;
    for (size_t i = 0; i + 1 < way.size(); ++i) {
        Vec2 a = way[i], b = way[i + 1];
        float length = std::hypot(b.x - a.x, b.y - a.y);
        // Rounding up keeps samples at most `step` apart and puts the last one on the end of the
        // leg, so corners are sampled too: 2.5 m with a step of 1 gives 3 samples about 0.83 m
        // apart. A leg without length gives 0 steps and adds nothing. `step` must be above 0.
        int steps = static_cast<int>(std::ceil(length / step));
        for (int s = 1; s <= steps; ++s) {
            float t = static_cast<float>(s) / static_cast<float>(steps);
            out.push_back({{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, travelled + length * t});
        }
        travelled += length;
    }
    return out;
}

class LevelChecker {
  public:
    LevelChecker(const LevelData& level, const LevelCheckLimits& limits)
        : level_(level), limits_(limits), ground_(level) {}

    std::vector<LevelProblem> Run() {
        Marker("truck.position", level_.truckStart.position);
        Marker("trailer.position", level_.trailerStart.position);
        for (size_t i = 0; i < level_.route.size(); ++i)
            if (!ground_.Inside(level_.route[i])) Problem(Indexed("route", i), "lies outside the terrain");
        Parking();
        for (size_t i = 0; i < level_.gameOverZones.size(); ++i)
            OnTerrain(Indexed("game_over", i), level_.gameOverZones[i]);
        for (size_t i = 0; i < level_.speedBreakers.size(); ++i)
            OnTerrain(Indexed("speed_breaker", i), level_.speedBreakers[i]);
        Drive();
        // Moves the list out, so a checker serves for one run.
        return std::move(problems_);
    }

  private:
    void Problem(std::string key, std::string what) {
        problems_.push_back({std::move(key), std::move(what)});
    }

    // `position.y` is metres above the ground there.
    void Marker(const char* key, Vec3 position) {
        if (!ground_.Inside(Ground2(position))) return Problem(key, "lies outside the terrain");
        if (position.y < -limits_.groundTolerance)
            Problem(key, "lies " + Metres(-position.y) + " m under the ground");
    }

    bool OnTerrain(const std::string& key, const LevelZone& zone) {
        // The terrain is a rectangle, so a zone with all four corners inside lies inside as a
        // whole. The first corner outside ends the check, which gives one problem per zone.
        for (Vec2 c : Corners(zone)) {
            if (ground_.Inside(c)) continue;
            Problem(key, "zone lies outside the terrain");
            return false;
        }
        return true;
    }

    void Parking() {
        const LevelZone& parking = level_.parking;
        OnTerrain("parking", parking);
        if (Top(parking) <= 0.0f)
            Problem("parking", "zone lies under the ground");
        else if (Bottom(parking) >= limits_.vehicleHeight)
            Problem("parking", "zone floats " + Metres(Bottom(parking)) +
                                   " m above the ground, out of the truck's reach");
        for (size_t i = 0; i < level_.gameOverZones.size(); ++i) {
            const LevelZone& hazard = level_.gameOverZones[i];
            // True when the two height ranges share more than a boundary. Outlines that cross on
            // the map do not meet if one zone lies wholly above the other.
            bool stacked = Bottom(hazard) < Top(parking) && Bottom(parking) < Top(hazard);
            if (stacked && Overlap(Corners(parking), Corners(hazard)))
                Problem("parking", "zone overlaps " + Indexed("game_over", i));
        }
    }

    // Drives the way in steps: on the terrain, clear of the game-over zones, never too steep.
    void Drive() {
        std::vector<Sample> samples = SampleWay(Way(level_), limits_.sampleStep);
        const std::string lead = "the way from the truck's start through the trailer to the parking zone ";
        // This check comes first and ends the drive on a fault: beyond the edge HeightAt only
        // repeats the edge's height, so a grade there would mean nothing.
        for (const Sample& s : samples) {
            if (ground_.Inside(s.at)) continue;
            Problem("route", lead + "leaves the terrain near " + Where(s.at));
            return;
        }
        for (size_t z = 0; z < level_.gameOverZones.size(); ++z) {
            const LevelZone& hazard = level_.gameOverZones[z];
            if (!InTrucksReach(hazard, limits_)) continue;
            // Samples are in driving order, so each zone is reported once, at the first place
            // where the way comes too close.
            auto hit = std::find_if(samples.begin(), samples.end(),
                                    [&](const Sample& s) { return Covers(hazard, s.at, limits_.clearance); });
            if (hit != samples.end())
                Problem("route", lead + "runs into " + Indexed("game_over", z) + " near " + Where(hit->at));
        }
        Steepest(samples);
    }

    // For each sample i, j moves ahead until it is gradeRun further along the way or at the last
    // sample. Distances do not fall along the way, so j need not go back and one pass is enough.
    // With samples 1 m apart and a run of 4 m, sample 10 is compared with sample 14.
    void Steepest(const std::vector<Sample>& samples) {
        float worst = 0;
        Vec2 where{};
        size_t j = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            j = std::max(j, i);
            while (j + 1 < samples.size() && samples[j].distance - samples[i].distance < limits_.gradeRun)
                ++j;
            float run = samples[j].distance - samples[i].distance;
            // Nothing lies ahead of the last sample, so its run is 0 and the loop ends before
            // dividing by it.
            if (run <= 0) break;
            // Slopes down count like slopes up. A difference of 1.4 m over 4 m gives 0.35, which
            // is above the default maximum of 0.30 and is reported as 35.0%.
            float grade = std::fabs(ground_.HeightAt(samples[j].at) - ground_.HeightAt(samples[i].at)) / run;
            if (grade > worst) {
                worst = grade;
                where = samples[i].at;
            }
        }
        if (worst > limits_.maxGrade)
            Problem("route", "a grade of " + Metres(worst * 100) + "% near " + Where(where) +
                                 " is steeper than the truck climbs (" + Metres(limits_.maxGrade * 100) +
                                 "%)");
    }

    const LevelData& level_;
    LevelCheckLimits limits_;
    Ground ground_;
    std::vector<LevelProblem> problems_;
};

// A path under the working folder reads better relative to it.
std::string DisplayPath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (ec) return path;
    std::filesystem::path relative = std::filesystem::path(path).lexically_proximate(cwd);
    std::string text = relative.generic_string();
    // In the folder /work, /work/data/a.toml becomes data/a.toml, while /other/a.toml would become
    // ../other/a.toml and so keeps its full form.
    return text.empty() || text.rfind("..", 0) == 0 ? path : text;
}

}  // namespace

std::vector<LevelProblem> CheckLevel(const LevelData& level, const LevelCheckLimits& limits) {
    return LevelChecker(level, limits).Run();
}

std::vector<std::string> CheckLevelFile(const std::string& path, int number, const LevelCheckLimits& limits) {
    LevelLoadResult loaded = LoadLevelFile(path, number);
    if (!loaded.ok) return {loaded.error};
    std::vector<std::string> out;
    for (const LevelProblem& p : CheckLevel(loaded.level, limits))
        out.push_back(path + ": " + p.key + ": " + p.what);
    return out;
}

int ReportLevelChecks(std::ostream& out, const LevelCheckLimits& limits) {
    int failing = 0;
    size_t problems = 0;
    for (int n = 1; n <= kLevelCount; ++n) {
        // The shortened path is also the one that gets opened, which works because it is relative
        // to the current folder.
        std::vector<std::string> found = CheckLevelFile(DisplayPath(LevelFilePath(n)), n, limits);
        for (const std::string& line : found) out << line << '\n';
        problems += found.size();
        // A file that does not load gives one line, so it counts as one problem and as a failing
        // file.
        if (!found.empty()) ++failing;
    }
    if (failing == 0)
        out << kLevelCount << " level files checked: all pass\n";
    else
        out << problems << " problem(s) in " << failing << " of " << kLevelCount << " level files\n";
    return failing == 0 ? 0 : 1;
}

}  // namespace hg
