/*
 * Generates triangle meshes on the CPU: unit shapes, a shaded grid for a heightfield and flat
 * ribbons along a path. Shapes and ribbons are put together through MeshBuilder, which appends
 * vertices and indices and then gives the finished mesh away, while the terrain writes its grid
 * directly so that neighbouring triangles share vertices. Ground colours come from deterministic
 * noise blended with height, slope and wear, so the same input gives the same mesh. The
 * fingerprint lets a cache tell whether a heightfield has changed without building its mesh.
 */
#include "platform/desktop/render/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/physics/physics.h"
#include "platform/scene/scenery.h"

namespace hg::desktop {

namespace {

// Shared by the round shapes; a higher value smooths them all and adds vertices in proportion.
constexpr int kSegments = 20;
constexpr float kPi = 3.14159265358979f;

// Collects one mesh. Vertices are not merged: a corner between flat faces is stored once per face,
// because each copy carries a different normal.
class MeshBuilder {
  public:
    // Returns the new vertex's index for use in Triangle. The default tint has alpha 0, which
    // leaves the object's own colour in place.
    uint32_t Vertex(Vec3 p, Vec3 n, Color tint = {0, 0, 0, 0}) {
        mesh_.vertices.push_back({p, n, tint});
        return static_cast<uint32_t>(mesh_.vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }
    // A flat quad a-b-c-d (in order around its edge).
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color tint = {0, 0, 0, 0}) {
        // Normal and winding both follow from the corner order, so listing the corners the other
        // way round flips both. The corners must not lie on one line, or the cross product has no
        // direction.
        Vec3 n = Vec3::Normalize(Vec3::Cross(b - a, c - a));
        uint32_t i = Vertex(a, n, tint), j = Vertex(b, n, tint), k = Vertex(c, n, tint),
                 l = Vertex(d, n, tint);
        Triangle(i, j, k);
        Triangle(i, k, l);
    }
    // A flat polygon fan around its first point.
    void Fan(const std::vector<Vec3>& pts, Vec3 n, Color tint = {0, 0, 0, 0}) {
        // Needs at least one point, and the outline must be convex, or triangles spill outside it.
        // The normal is taken as given and not checked against the winding.
        uint32_t first = Vertex(pts[0], n, tint);
        for (size_t i = 1; i + 1 < pts.size(); ++i) {
            uint32_t b = Vertex(pts[i], n, tint), c = Vertex(pts[i + 1], n, tint);
            Triangle(first, b, c);
        }
    }
    // Moves the mesh out, so call it last; the builder is not meant to be used afterwards.
    MeshData Take() { return std::move(mesh_); }

  private:
    MeshData mesh_;
};

Vec3 Ring(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}
// Accepts i = kSegments, which gives the full turn and closes a ring, and values past a quarter or
// half turn need no special care in Ring.
float SegmentAngle(int i) {
    return 2 * kPi * static_cast<float>(i) / static_cast<float>(kSegments);
}

MeshData Box() {
    MeshBuilder b;
    const float h = 0.5f;
    // Six separate quads give 24 vertices instead of 8, which keeps the edges hard.
    b.Quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});  // back (-Z)
    b.Quad({h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});      // front (+Z)
    b.Quad({-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h});  // left
    b.Quad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});      // right
    b.Quad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});      // top
    b.Quad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});  // bottom
    return b.Take();
}

// An upright cylinder; `capTint` colours the two caps.
void AddCylinder(MeshBuilder& b, float radius, float halfHeight, Color capTint = {0, 0, 0, 0}) {
    for (int i = 0; i < kSegments; ++i) {
        float a0 = SegmentAngle(i), a1 = SegmentAngle(i + 1);
        // A radius of 1 at height 0 makes Ring return the outward unit normal, so neighbouring
        // segments agree along their shared edge and the side looks round.
        Vec3 n0 = Ring(a0, 1, 0), n1 = Ring(a1, 1, 0);
        uint32_t v0 = b.Vertex(Ring(a0, radius, -halfHeight), n0),
                 v1 = b.Vertex(Ring(a1, radius, -halfHeight), n1);
        uint32_t v2 = b.Vertex(Ring(a1, radius, halfHeight), n1),
                 v3 = b.Vertex(Ring(a0, radius, halfHeight), n0);
        b.Triangle(v0, v1, v2);
        b.Triangle(v0, v2, v3);
    }
    std::vector<Vec3> top, bottom;
    for (int i = 0; i < kSegments; ++i) {
        top.push_back(Ring(SegmentAngle(i), radius, halfHeight));
        // The negated angle walks the bottom ring backwards, so its triangles wind opposite to the
        // top's, as suits a face that looks the other way.
        bottom.push_back(Ring(-SegmentAngle(i), radius, -halfHeight));
    }
    b.Fan(top, Vec3::Up(), capTint);
    b.Fan(bottom, -Vec3::Up(), capTint);
}

MeshData Cylinder() {
    MeshBuilder b;
    AddCylinder(b, 0.5f, 0.5f);
    return b.Take();
}

// A tyre with light rims, its axle along X.
MeshData Wheel() {
    MeshBuilder b;
    // Only the caps get this tint; its alpha of 0.6 mixes 60% dark grey into the object's colour,
    // while the tread keeps that colour pure.
    AddCylinder(b, 0.5f, 0.5f, Color{0.18f, 0.18f, 0.19f, 0.6f});
    const Color rim{0.78f, 0.78f, 0.8f, 1};
    for (float side : {1.0f, -1.0f}) {
        std::vector<Vec3> disc;
        for (int i = 0; i < kSegments; ++i) {
            float a = side > 0 ? SegmentAngle(i) : -SegmentAngle(i);
            // The discs stand 0.005 outside the caps at 0.5; at the same depth the two surfaces
            // would flicker through each other.
            disc.push_back(Ring(a, 0.3f, side * 0.505f));
        }
        b.Fan(disc, Vec3::Up() * side, rim);
    }
    MeshData m = b.Take();
    // Turn the upright cylinder onto its side: y becomes x.
    for (auto& v : m.vertices) {
        // Maps (x, y, z) to (y, -x, z), a quarter turn and not a mirror image, so the winding
        // survives. The top cap's normal (0, 1, 0) becomes (1, 0, 0).
        v.position = {v.position.y, -v.position.x, v.position.z};
        v.normal = {v.normal.y, -v.normal.x, v.normal.z};
    }
    return m;
}

MeshData Cone() {
    MeshBuilder b;
    const float slope = 0.5f / std::sqrt(1.25f);
    for (int i = 0; i < kSegments; ++i) {
        float a0 = SegmentAngle(i), a1 = SegmentAngle(i + 1), am = (a0 + a1) * 0.5f;
        auto normal = [&](float a) { return Vec3::Normalize(Vec3{std::cos(a), slope, std::sin(a)}); };
        uint32_t v0 = b.Vertex(Ring(a0, 0.5f, -0.5f), normal(a0));
        uint32_t v1 = b.Vertex(Ring(a1, 0.5f, -0.5f), normal(a1));
        // The tip is repeated for each segment with the normal of the segment's middle angle,
        // since a single shared tip could not face all sides at once.
        uint32_t tip = b.Vertex({0, 0.5f, 0}, normal(am));
        b.Triangle(v0, v1, tip);
    }
    std::vector<Vec3> base;
    for (int i = 0; i < kSegments; ++i) base.push_back(Ring(-SegmentAngle(i), 0.5f, -0.5f));
    b.Fan(base, -Vec3::Up());
    return b.Take();
}

// Extrudes a flat outline (in XZ, counter-clockwise seen from above) between y = -0.5 and +0.5.
MeshData Prism(const std::vector<Vec3>& outline) {
    MeshBuilder b;
    const float h = 0.5f;
    // Builds the side walls alone, the modulo joining the last point to the first. Caps are left
    // to the caller, as Arrow does.
    for (size_t i = 0; i < outline.size(); ++i) {
        Vec3 p = outline[i], q = outline[(i + 1) % outline.size()];
        b.Quad({p.x, -h, p.z}, {p.x, h, p.z}, {q.x, h, q.z}, {q.x, -h, q.z});
    }
    return b.Take();
}

MeshData Arrow() {
    // Shaft and head as two convex prisms so that the caps fan correctly.
    std::vector<Vec3> shaft{{-0.18f, 0, -0.5f}, {-0.18f, 0, 0.05f}, {0.18f, 0, 0.05f}, {0.18f, 0, -0.5f}};
    // The head starts at z = 0.05, exactly where the shaft ends, and widens from 0.36 to the full
    // unit.
    std::vector<Vec3> head{{-0.5f, 0, 0.05f}, {0, 0, 0.5f}, {0.5f, 0, 0.05f}};
    MeshData m = Prism(shaft);
    MeshData headMesh = Prism(head);
    MeshBuilder caps;
    for (const auto* outline : {&shaft, &head}) {
        std::vector<Vec3> top, bottom;
        for (Vec3 p : *outline) top.push_back({p.x, 0.5f, p.z});
        // The underside takes the outline in reverse, so that it winds opposite to the top.
        for (auto it = outline->rbegin(); it != outline->rend(); ++it)
            bottom.push_back({it->x, -0.5f, it->z});
        caps.Fan(top, Vec3::Up());
        caps.Fan(bottom, -Vec3::Up());
    }
    for (MeshData* part : {&headMesh}) {
        // Indices of an appended part count from its own first vertex, so they are shifted by the
        // number of vertices already present. Read that number before inserting, or the part
        // points past its own vertices.
        uint32_t base = static_cast<uint32_t>(m.vertices.size());
        m.vertices.insert(m.vertices.end(), part->vertices.begin(), part->vertices.end());
        for (uint32_t i : part->indices) m.indices.push_back(base + i);
    }
    MeshData capMesh = caps.Take();
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), capMesh.vertices.begin(), capMesh.vertices.end());
    for (uint32_t i : capMesh.indices) m.indices.push_back(base + i);
    return m;
}

MeshData Sphere() {
    MeshBuilder b;
    const int rings = 10;
    std::vector<std::vector<uint32_t>> grid;
    for (int r = 0; r <= rings; ++r) {
        float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
        std::vector<uint32_t> row;
        // The inclusive bound repeats the first column at the end, so s + 1 below needs no
        // wrap-around: 11 rows of 21 give 231 vertices.
        for (int s = 0; s <= kSegments; ++s) {
            float theta = SegmentAngle(s);
            Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            row.push_back(b.Vertex(n * 0.5f, n));
        }
        grid.push_back(row);
    }
    for (size_t r = 0; r < static_cast<size_t>(rings); ++r)
        for (size_t s = 0; s < static_cast<size_t>(kSegments); ++s) {
            // Next to a pole one of these two triangles collapses, because a whole row sits at the
            // same point there; it covers no pixels.
            b.Triangle(grid[r][s], grid[r + 1][s], grid[r + 1][s + 1]);
            b.Triangle(grid[r][s], grid[r + 1][s + 1], grid[r][s + 1]);
        }
    return b.Take();
}

MeshData Ramp() {
    MeshBuilder b;
    const float h = 0.5f;
    b.Quad({-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h});    // slope
    b.Quad({h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});      // high end
    b.Quad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});  // bottom
    b.Fan({{-h, -h, -h}, {-h, -h, h}, {-h, h, h}}, {-1, 0, 0});
    b.Fan({{h, -h, -h}, {h, h, h}, {h, -h, h}}, {1, 0, 0});
    return b.Take();
}

// Small fixed-pattern noise so that the grass is not one flat colour.
float Speckle(int x, int z) {
    // The casts to unsigned make negative coordinates and overflow wrap in a defined way, so a
    // grid point gets the same value in every run. The result lies in 0..1.
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

Color Mix(Color a, Color b, float t) {
    // The clamp lets callers pass weights below 0 or above 1 as "not at all" and "fully".
    // GroundColour relies on this for its thresholds.
    t = Clamp01(t);
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), 1};
}

// Smooth value noise over the ground in 0..1, one feature every `cell` metres.
float Patches(float x, float z, float cell) {
    float fx = x / cell, fz = z / cell;
    // Floor, unlike a plain cast, rounds negative coordinates down too, which keeps tx and tz in
    // 0..1.
    int ix = static_cast<int>(std::floor(fx)), iz = static_cast<int>(std::floor(fz));
    float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
    // Eases both fractions so that the slope is zero at cell borders and no grid lines show. For x
    // = 30 and a cell of 23, tx goes from 0.30 to about 0.22.
    tx = tx * tx * (3 - 2 * tx), tz = tz * tz * (3 - 2 * tz);
    float a = Lerp(Speckle(ix, iz), Speckle(ix + 1, iz), tx);
    float b = Lerp(Speckle(ix, iz + 1), Speckle(ix + 1, iz + 1), tx);
    return Lerp(a, b, tz);
}

// Rich grass in the hollows, drier meadow on the tops and in patches, earth and rock on the
// steep sides, bare worn ground along the verges.
Color GroundColour(const GroundLook& look, float up, float steepness, float patch, float speckle,
                   float wear) {
    // Each later layer covers the earlier ones, so the order decides what wins: rock over earth,
    // and wear over both. Earth starts at a steepness of 0.3 and rock at 0.55. A 45 degree slope
    // arrives here as (1 - 0.707) * 2.5 = 0.73, which gives full earth with rock mixed in at about
    // 0.55.
    Color c = Mix(look.hollow, look.meadow, up * 0.8f + patch * 0.4f - 0.1f);
    c = Mix(c, look.dry, (patch - 0.62f) * 2.5f + (up - 0.8f) * 1.5f);
    c = Mix(c, look.earth, (steepness - 0.3f) * 3.0f);
    c = Mix(c, look.rock, (steepness - 0.55f) * 3.0f);
    c = Mix(c, look.worn, wear * (0.75f + 0.25f * patch));
    float shade = 0.93f + 0.14f * speckle;
    return {c.r * shade, c.g * shade, c.b * shade, 1};
}

}  // namespace

MeshData BuildShape(Visual::Shape shape) {
    switch (shape) {
        case Visual::Shape::Box:
            return Box();
        case Visual::Shape::Cylinder:
            return Cylinder();
        case Visual::Shape::Wheel:
            return Wheel();
        case Visual::Shape::Cone:
            return Cone();
        case Visual::Shape::Arrow:
            return Arrow();
        case Visual::Shape::Sphere:
            return Sphere();
        case Visual::Shape::Ramp:
            return Ramp();
    }
    // Reached only by a value outside the enumeration. The switch has no default label, so
    // compilers can warn when a new shape is not handled.
    return Box();
}

MeshData BuildTerrainMesh(const Terrain& terrain, const GroundLook* look) {
    static const GroundLook kGreenHills;
    const GroundLook& palette = look ? *look : kGreenHills;
    MeshData m;
    const int n = terrain.resolution;
    // At least two samples per side are needed, or the cell size below would divide by zero.
    // Surplus heights are tolerated and ignored.
    if (n < 2 || terrain.heights.size() < static_cast<size_t>(n) * static_cast<size_t>(n)) return m;
    const float cellX = terrain.size.x / static_cast<float>(n - 1);
    const float cellZ = terrain.size.z / static_cast<float>(n - 1);
    // Written as a negation so that a NaN size is turned away as well.
    if (!(cellX > 0) || !(cellZ > 0)) return m;
    auto h = [&](int x, int z) {
        // Clamping lets the normals ask for neighbours beyond the border without reading outside
        // the array.
        x = std::clamp(x, 0, n - 1), z = std::clamp(z, 0, n - 1);
        float v = terrain.heights[static_cast<size_t>(z) * static_cast<size_t>(n) + static_cast<size_t>(x)];
        // One infinite or NaN sample would otherwise spoil the height range, and with it the
        // colours of the whole tile.
        return std::isfinite(v) ? v : 0.0f;
    };
    float lowest = h(0, 0), highest = lowest;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) lowest = std::min(lowest, h(x, z)), highest = std::max(highest, h(x, z));
    // The floor of 0.5 avoids dividing by zero on flat ground and keeps small bumps from using the
    // whole palette: a relief of 0.1 reaches only 0.2 on the height scale.
    const float span = std::max(0.5f, highest - lowest);
    m.vertices.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // The slope is taken from the neighbours on both sides. Ground rising one unit per
            // unit of x gives (-1, 1, 0) before normalising, so normal.y is 0.707.
            Vec3 normal = Vec3::Normalize(
                {(h(x - 1, z) - h(x + 1, z)) / (2 * cellX), 1.0f, (h(x, z - 1) - h(x, z + 1)) / (2 * cellZ)});
            float px = static_cast<float>(x) * cellX, pz = static_cast<float>(z) * cellZ;
            float patch = Patches(px, pz, 23.0f) * 0.7f + Patches(px, pz, 7.0f) * 0.3f;
            const size_t i = static_cast<size_t>(z) * static_cast<size_t>(n) + static_cast<size_t>(x);
            // The wear map shares the heights' row-by-row index and may be missing or short;
            // points without an entry count as unworn.
            const float wear = i < palette.wear.size() ? palette.wear[i] : 0.0f;
            Color c = GroundColour(palette, (h(x, z) - lowest) / span, (1.0f - normal.y) * 2.5f, patch,
                                   Speckle(x, z), wear);
            m.vertices.push_back({{px, h(x, z), pz}, normal, c});
        }
    const uint32_t un = static_cast<uint32_t>(n);
    m.indices.reserve(static_cast<size_t>(n - 1) * static_cast<size_t>(n - 1) * 6);
    for (uint32_t z = 0; z + 1 < un; ++z)
        for (uint32_t x = 0; x + 1 < un; ++x) {
            // Here a and b are on row z, c and d on the next, and the cell is split along a-d. A 3
            // x 3 grid gives 4 cells, 8 triangles and 24 indices.
            uint32_t a = z * un + x, b = a + 1, c = a + un, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
        }
    return m;
}

MeshData BuildRibbon(const std::vector<Vec3>& points, float width) {
    MeshBuilder b;
    const Vec3 lift{0, 0.08f, 0};
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        Vec3 p = points[i], q = points[i + 1];
        Vec3 along = q - p;
        // Dropping the height difference keeps the ribbon level across its width even where the
        // path climbs.
        along.y = 0;
        Vec3 side = Vec3::Normalize(Vec3::Cross(Vec3::Up(), along)) * (width * 0.5f);
        // Too short a side vector, as a width of zero gives, would make a quad without area or
        // normal, so the segment is left out.
        if (Vec3::SqrMagnitude(side) < 1e-8f) continue;
        b.Quad(p - side + lift, p + side + lift, q + side + lift, q - side + lift);
    }
    return b.Take();
}

uint64_t TerrainFingerprint(const Terrain& terrain) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(static_cast<uint64_t>(terrain.resolution));
    mix(terrain.heights.size());
    // Up to 513 heights are all read; larger grids are sampled at even steps to bound the cost. A
    // 129 x 129 grid has 16641 heights, so the step is 64 and 261 of them are read.
    const size_t step = std::max<size_t>(1, terrain.heights.size() / 257);
    for (size_t i = 0; i < terrain.heights.size(); i += step) {
        uint32_t bits = 0;
        static_assert(sizeof(float) == sizeof(uint32_t));
        std::memcpy(&bits, &terrain.heights[i], sizeof bits);
        mix(bits);
    }
    // Sizes count in thousandths, so 100.25 becomes 100250. The clamp and the finite check come
    // before the cast, which is undefined for values an integer cannot hold.
    for (float v : {terrain.size.x, terrain.size.y, terrain.size.z})
        mix(static_cast<uint64_t>(
            std::isfinite(v) ? static_cast<int64_t>(std::clamp(v, -1e9f, 1e9f) * 1000.0f) : 0));
    return h;
}

}  // namespace hg::desktop
