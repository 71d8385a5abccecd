#include "level/world_edge.h"

#include <algorithm>
#include <cmath>

#include "level/loss_reason.h"
#include "platform/core/engine.h"
#include "platform/physics/rig_builder.h"
#include "platform/scene/visual.h"

namespace hg {

namespace {

// The zones reach well past the ground, and far up and down, so nothing leaves round them.
constexpr float kZoneBeyond = 40.0f;
constexpr float kZoneHeight = 200.0f;
constexpr float kFenceSegment = 50.0f;
constexpr float kFenceHeight = 1.2f;
constexpr Color kFence{0.85f, 0.42f, 0.16f, 1};

// One straight run of fence between two points on the ground, tilted with the ground.
void FenceRun(Engine& engine, GameObject& root, Vec3 from, Vec3 to) {
    const Vec3 along = to - from;
    const float length = Vec3::Magnitude(along);
    if (length < 0.5f) return;
    GameObject& rail = engine.CreateObject("EdgeFence", &root);
    rail.transform().SetPosition((from + to) * 0.5f + Vec3{0, kFenceHeight * 0.5f, 0});
    rail.transform().SetRotation(Quat::LookRotation(along));
    // Lit like the world round it: a glowing fence drew a bright line along every horizon.
    rail.AddComponent<Visual>(Visual::Shape::Box, Vec3{0.25f, kFenceHeight, length}, kFence);
}

// A fence along one side, from corner `a` to corner `b`, in segments that follow the ground.
void FenceSide(Engine& engine, GameObject& root, Vec2 a, Vec2 b,
               const std::function<float(float, float)>& groundAt) {
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    const int runs = std::max(1, static_cast<int>(std::ceil(length / kFenceSegment)));
    auto at = [&](int i) {
        const float t = static_cast<float>(i) / static_cast<float>(runs);
        const float x = a.x + (b.x - a.x) * t, z = a.y + (b.y - a.y) * t;
        return Vec3{x, groundAt(x, z), z};
    };
    for (int i = 0; i < runs; ++i) FenceRun(engine, root, at(i), at(i + 1));
}

void EdgeZone(Engine& engine, GameObject& root, Vec2 centre, Vec2 size,
              const std::function<float(float, float)>& groundAt) {
    const Vec3 middle{centre.x, groundAt(centre.x, centre.y), centre.y};
    GameObject& zone =
        CreateZone(engine, "WorldEdge", "GameOver", middle, {size.x, kZoneHeight, size.y}, 0, &root);
    zone.AddComponent<LossReason>(loss::kLeftTheRoad);
}

}  // namespace

void BuildWorldEdge(Engine& engine, GameObject& levelRoot, const TerrainSpec& terrain,
                    const std::function<float(float, float)>& groundAt) {
    const float hx = terrain.sizeX * 0.5f, hz = terrain.sizeZ * 0.5f;
    const float fx = hx - kWorldEdgeInset, fz = hz - kWorldEdgeInset;
    if (fx <= 0 || fz <= 0) return;
    FenceSide(engine, levelRoot, {-fx, -fz}, {fx, -fz}, groundAt);
    FenceSide(engine, levelRoot, {fx, -fz}, {fx, fz}, groundAt);
    FenceSide(engine, levelRoot, {fx, fz}, {-fx, fz}, groundAt);
    FenceSide(engine, levelRoot, {-fx, fz}, {-fx, -fz}, groundAt);
    // Each band runs from the fence to well past the edge; the bands of the x sides cover the corners.
    const float band = kWorldEdgeInset + kZoneBeyond, mid = hx - kWorldEdgeInset + band * 0.5f;
    const float midZ = hz - kWorldEdgeInset + band * 0.5f;
    const float across = terrain.sizeZ + 2 * kZoneBeyond;
    EdgeZone(engine, levelRoot, {mid, 0}, {band, across}, groundAt);
    EdgeZone(engine, levelRoot, {-mid, 0}, {band, across}, groundAt);
    EdgeZone(engine, levelRoot, {0, midZ}, {terrain.sizeX, band}, groundAt);
    EdgeZone(engine, levelRoot, {0, -midZ}, {terrain.sizeX, band}, groundAt);
}

}  // namespace hg
