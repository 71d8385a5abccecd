#pragma once
// Low-poly meshes built on the CPU: the Visual shapes, terrain tiles and path ribbons. Pure data,
// uploaded by the renderer.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/visual.h"

namespace hg {
class Terrain;
class GroundLook;
}  // namespace hg

namespace hg::desktop {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    // Detail colour mixed over the object's colour by `tint.a` (wheel rims, terrain shades).
    Color tint{0, 0, 0, 0};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    bool empty() const { return indices.empty(); }
};

// Unit shapes, centred on the origin and one unit across, in the object's local axes:
// Box; Cylinder upright along Y; Wheel with its axle along X; Cone with its base at y = -0.5 and its
// tip at y = +0.5; Arrow lying flat and pointing along +Z; Sphere; Ramp rising towards +Z.
MeshData BuildShape(Visual::Shape shape);

// The tile's ground in the terrain object's local space (its corner at the origin), shaded by
// height and slope in the colours of `look` (the green hills without one). Empty when the heightfield
// is unusable.
MeshData BuildTerrainMesh(const Terrain& terrain, const GroundLook* look = nullptr);

// A flat ribbon `width` wide through `points` (world space), lifted a little above them.
MeshData BuildRibbon(const std::vector<Vec3>& points, float width);

// A cheap fingerprint of a heightfield so that cached meshes notice edits.
uint64_t TerrainFingerprint(const Terrain& terrain);

}  // namespace hg::desktop
