// The ground of a level: seeded value-noise hills, flattened along the route into a road.
#include <algorithm>
#include <cmath>

#include "platform/data/level_data.h"

namespace hg {

namespace {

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
    int res = std::clamp(spec.resolution, 2, kMaxTerrainResolution);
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
