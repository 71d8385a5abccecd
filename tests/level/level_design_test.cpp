// The sixteen shipped levels grow harder: longer routes, tighter bends, steeper hills and narrower
// passages between game-over zones, with the hazards a player must mind along the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/data/level_data.h"

using namespace hg;

namespace {

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    float dx = b.x - a.x, dz = b.y - a.y, len2 = dx * dx + dz * dz;
    float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dz) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(a.x + dx * t - p.x, a.y + dz * t - p.y);
}

float RouteLength(const LevelData& d) {
    float sum = 0;
    for (size_t i = 0; i + 1 < d.route.size(); ++i)
        sum += std::hypot(d.route[i + 1].x - d.route[i].x, d.route[i + 1].y - d.route[i].y);
    return sum;
}

// The tightest bend: the smallest circle through three way points in a row.
float TightestBend(const LevelData& d) {
    float best = 1e9f;
    for (size_t i = 0; i + 2 < d.route.size(); ++i) {
        Vec2 a = d.route[i], b = d.route[i + 1], c = d.route[i + 2];
        float ab = std::hypot(b.x - a.x, b.y - a.y), bc = std::hypot(c.x - b.x, c.y - b.y),
              ca = std::hypot(a.x - c.x, a.y - c.y);
        float cross = std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
        if (cross > 1e-3f) best = std::min(best, ab * bc * ca / (2 * cross));
    }
    return best;
}

// How close the middle of the road comes to a game-over zone's edge (the yard's edge past the
// parking zone left out).
float NarrowestClearance(const LevelData& d) {
    float best = 1e9f;
    for (size_t z = 1; z < d.gameOverZones.size(); ++z) {
        const LevelZone& zone = d.gameOverZones[z];
        const float yaw = zone.yawDeg * kDegToRad;
        const Vec2 ahead{std::sin(yaw), std::cos(yaw)}, right{std::cos(yaw), -std::sin(yaw)};
        for (float u = -0.5f; u <= 0.5f; u += 0.05f)
            for (float v : {-0.5f, 0.5f}) {
                Vec2 p{zone.center.x + ahead.x * u * zone.size.z + right.x * v * zone.size.x,
                       zone.center.z + ahead.y * u * zone.size.z + right.y * v * zone.size.x};
                for (size_t i = 0; i + 1 < d.route.size(); ++i)
                    best = std::min(best, SegmentDistance(p, d.route[i], d.route[i + 1]));
            }
    }
    return best;
}

float Mean(int from, int to, const std::function<float(const LevelData&)>& measure) {
    float sum = 0;
    for (int n = from; n <= to; ++n) sum += measure(LoadLevelFile(LevelFilePath(n), n).level);
    return sum / static_cast<float>(to - from + 1);
}

TEST(LevelDesign, TheLastLevelsAreLongerTighterHillierAndNarrowerThanTheFirst) {
    EXPECT_GT(Mean(13, 16, RouteLength), 2.5f * Mean(1, 4, RouteLength));
    EXPECT_LT(Mean(13, 16, TightestBend), 0.6f * Mean(1, 4, TightestBend));
    auto hills = [](const LevelData& d) { return d.terrain.hillHeight * d.terrain.roadHills; };
    EXPECT_GT(Mean(13, 16, hills), 3.0f * Mean(1, 4, hills));
    // Narrow passages: on the hardest levels the road's middle passes within a few metres of a zone.
    EXPECT_LT(Mean(13, 16, NarrowestClearance), 0.5f * Mean(2, 5, NarrowestClearance));
    EXPECT_GT(NarrowestClearance(LoadLevelFile(LevelFilePath(16), 16).level), 3.0f) << "room for the truck";
}

TEST(LevelDesign, EveryLevelAfterTheFirstHasHazardsBesideTheRoadAndLaterOnesHaveSpeedBreakers) {
    int withBreakers = 0, withPonds = 0;
    for (int n = 1; n <= 16; ++n) {
        LevelData d = LoadLevelFile(LevelFilePath(n), n).level;
        if (n > 1) {
            EXPECT_GE(d.gameOverZones.size(), 2u) << "level " << n;
        }
        withBreakers += d.speedBreakers.empty() ? 0 : 1;
        for (const LevelZone& z : d.gameOverZones) {
            if (z.center.y < 1.0f) {
                ++withPonds;
                break;
            }
        }
        if (n >= 6) {
            EXPECT_GE(d.gameOverZones.size(), 10u) << "level " << n << ": drops on the bends";
        }
    }
    EXPECT_GE(withBreakers, 12);
    EXPECT_GE(withPonds, 12);
}

}  // namespace
