/*
 * Turns plain scene descriptions into vertex and index arrays on the CPU, with no graphics calls.
 * Each builder appends to a fresh mesh, taking the vertex count before it adds a piece as the base
 * for that piece's indices. Scenery copies its shapes from a table of unit meshes, the one thing
 * kept between calls. The tint's alpha changes meaning on the way: a blend weight in unit shapes,
 * grain in strips and haze in the backdrop. The noise pattern is separate and returns bytes.
 */
#include "platform/desktop/render/world_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hg::desktop {

namespace {

constexpr float kTwoPi = 6.2831853f;

// A NaN y compares false and passes through unflipped, so the finite test in BuildStripsMesh still
// sees it.
Vec3 Upward(Vec3 n) {
    n = Vec3::Normalize(n);
    return n.y < 0 ? -n : n;
}

// The corners must follow the quad's outline, because it is split along the diagonal from p[0] to
// p[2]. The four vertices are not shared with neighbours, so each quad keeps its own flat normal.
void AddQuad(MeshData& m, const std::array<Vec3, 4>& p, Vec3 n, Color tint) {
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (Vec3 q : p) m.vertices.push_back({q, n, tint});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Scenery stands in hundreds, so its round shapes have fewer sides than the single Visual shapes.
constexpr int kSides = 9;
// Alpha 0 tells BuildSceneryMesh to keep the piece's own colour.
constexpr Color kNoTint{0, 0, 0, 0};

// One step is 40 degrees. Callers run `i` up to kSides inclusive, where the angle is a full turn,
// so the last column lies on the first and closes the shape.
Vec3 Around(int i, float radius, float y) {
    const float a = kTwoPi * static_cast<float>(i) / kSides;
    return {std::cos(a) * radius, y, std::sin(a) * radius};
}

// The rim gets its own vertices, so that the cap is lit flat instead of sharing the slanted side
// normals. Its radius is fixed at 0.5, which fits the ends that LowFrustum's callers ask for.
void AddFan(MeshData& m, Vec3 centre, float y, bool up) {
    const uint32_t mid = static_cast<uint32_t>(m.vertices.size());
    const Vec3 n = up ? Vec3::Up() : -Vec3::Up();
    m.vertices.push_back({centre, n, kNoTint});
    for (int i = 0; i <= kSides; ++i) m.vertices.push_back({Around(i, 0.5f, y), n, kNoTint});
    for (uint32_t i = 0; i < static_cast<uint32_t>(kSides); ++i)
        m.indices.insert(m.indices.end(), {mid, mid + 1 + i, mid + 2 + i});
}

// Sides from radius `r0` at y = -0.5 to `r1` at +0.5, with caps where the radius is not 0.
MeshData LowFrustum(float r0, float r1) {
    MeshData m;
    // The height is 1, so the difference of the radii is the normal's rise. For a cone (0.5 to 0)
    // the side runs (-0.5, 1) and the normal is (1, 0.5) before normalizing; their dot product is
    // 0.
    const float slope = (r0 - r1);
    for (int i = 0; i <= kSides; ++i) {
        const Vec3 out = Vec3::Normalize(Around(i, 1, 0) + Vec3{0, slope, 0});
        m.vertices.push_back({Around(i, r0, -0.5f), out, kNoTint});
        m.vertices.push_back({Around(i, r1, 0.5f), out, kNoTint});
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(kSides); ++i) {
        // Bottom vertices have even numbers and top ones odd, so a and b are one column and c and
        // d the next.
        const uint32_t a = i * 2, b = a + 1, c = a + 2, d = a + 3;
        m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
    }
    if (r0 > 0) AddFan(m, {0, -0.5f, 0}, -0.5f, false);
    if (r1 > 0) AddFan(m, {0, 0.5f, 0}, 0.5f, true);
    return m;
}

// Six rows of ten vertices run from the top pole to the bottom one. A pole row repeats one point,
// so one triangle of each quad there has no area.
MeshData LowSphere() {
    MeshData m;
    constexpr int kRings = 5;
    for (int r = 0; r <= kRings; ++r) {
        const float phi = 3.14159265f * static_cast<float>(r) / kRings;
        for (int i = 0; i <= kSides; ++i) {
            const Vec3 ring = Around(i, std::sin(phi), 0);
            const Vec3 n{ring.x, std::cos(phi), ring.z};
            m.vertices.push_back({n * 0.5f, n, kNoTint});
        }
    }
    // A row counts the repeated closing column. With r = 1 and i = 2 the corners are 12, 13, 22
    // and 23.
    const uint32_t row = kSides + 1;
    for (uint32_t r = 0; r < static_cast<uint32_t>(kRings); ++r)
        for (uint32_t i = 0; i < static_cast<uint32_t>(kSides); ++i) {
            const uint32_t a = r * row + i, b = a + 1, c = a + row, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
        }
    return m;
}

// A low cylinder turned onto its side, its axle along X, like the Visual wheel.
MeshData LowWheel() {
    MeshData m = LowFrustum(0.5f, 0.5f);
    for (MeshVertex& v : m.vertices) {
        // A quarter turn about Z: the top cap at y = 0.5 lands at x = 0.5. It is a pure rotation,
        // so the winding holds, and the normals must take the same turn.
        v.position = {v.position.y, -v.position.x, v.position.z};
        v.normal = {v.normal.y, -v.normal.x, v.normal.z};
    }
    return m;
}

const MeshData& UnitShape(Visual::Shape shape) {
    // Built on the first call and kept, so the returned reference stays valid. BuildShape fills
    // the whole table first, then the round shapes are replaced by the low ones.
    static const std::array<MeshData, 7> shapes = [] {
        std::array<MeshData, 7> s;
        for (int i = 0; i < 7; ++i) s[static_cast<size_t>(i)] = BuildShape(static_cast<Visual::Shape>(i));
        s[static_cast<size_t>(Visual::Shape::Sphere)] = LowSphere();
        s[static_cast<size_t>(Visual::Shape::Cylinder)] = LowFrustum(0.5f, 0.5f);
        s[static_cast<size_t>(Visual::Shape::Cone)] = LowFrustum(0.5f, 0.0f);
        s[static_cast<size_t>(Visual::Shape::Wheel)] = LowWheel();
        return s;
    }();
    return shapes[std::clamp(static_cast<size_t>(shape), size_t{0}, shapes.size() - 1)];
}

// Seamless value noise on a `size` lattice of `cells` cells a side, in 0..1.
float TiledNoise(int x, int y, int size, int cells, uint32_t seed) {
    auto lattice = [&](int i, int j) {
        // Wrapping both ways makes the pattern tile: with 8 cells, 8 becomes 0 and -1 becomes 7.
        i = ((i % cells) + cells) % cells, j = ((j % cells) + cells) % cells;
        uint32_t h = static_cast<uint32_t>(i) * 0x8da6b343u ^ static_cast<uint32_t>(j) * 0xd8163841u ^
                     seed * 0xcb1ab31fu;
        h ^= h >> 13, h *= 0x5bd1e995u, h ^= h >> 15;
        return static_cast<float>(h & 0xffffu) / 65535.0f;
    };
    // Cells per pixel: with size 256 and 8 cells, x = 40 gives fx = 1.25, so ix = 1 and tx = 0.25.
    const float f = static_cast<float>(cells) / static_cast<float>(size);
    const float fx = static_cast<float>(x) * f, fy = static_cast<float>(y) * f;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
    // Smoothstep flattens the blend at lattice points, which hides the grid's creases; 0.25
    // becomes about 0.156.
    tx = tx * tx * (3 - 2 * tx), ty = ty * ty * (3 - 2 * ty);
    const float a = Lerp(lattice(ix, iy), lattice(ix + 1, iy), tx);
    const float b = Lerp(lattice(ix, iy + 1), lattice(ix + 1, iy + 1), tx);
    return Lerp(a, b, ty);
}

// Ridges round the horizon: smooth in the angle, `seed` picks the shape.
float Ridge(float angle, uint32_t seed, float waves) {
    float h = 0, amp = 1, norm = 0;
    for (int o = 0; o < 4; ++o) {
        // Each octave takes ten bits of the mixed seed, five places further up, as its phase.
        const float phase = static_cast<float>((seed * 2654435761u >> (o * 5)) & 1023u) / 1023.0f * kTwoPi;
        h += amp * (0.5f + 0.5f * std::sin(angle * waves + phase));
        norm += amp;
        amp *= 0.5f, waves *= 2.1f;
    }
    // The amplitudes 1, 0.5, 0.25 and 0.125 add up to 1.875; dividing by that keeps the result in
    // 0..1.
    return h / norm;
}

}  // namespace

MeshData BuildStripsMesh(const GroundStrips& strips) {
    MeshData m;
    for (const GroundStrip& s : strips.strips) {
        // Unequal sides are cut to the shorter one. Testing `i + 1 < n` instead of `i < n - 1`
        // keeps an empty strip from wrapping the unsigned count.
        const size_t n = std::min(s.left.size(), s.right.size());
        const Color tint{s.color.r, s.color.g, s.color.b, std::clamp(s.grain, 0.0f, 1.0f)};
        const Vec3 lift{0, s.lift, 0};
        // With dash 3 and gap 2 the period is 5: segments 0 to 2 are drawn, 3 and 4 left out. A
        // dash of 0 or less means a solid strip.
        const int period = s.dash > 0 ? s.dash + std::max(0, s.gap) : 0;
        for (size_t i = 0; i + 1 < n; ++i) {
            if (period > 0 && static_cast<int>(i % static_cast<size_t>(period)) >= s.dash) continue;
            const Vec3 a = s.left[i] + lift, b = s.right[i] + lift, c = s.right[i + 1] + lift,
                       d = s.left[i + 1] + lift;
            // The cross product of the diagonals takes in all four corners, even of a twisted
            // segment. Upward makes the result independent of which side is called left.
            const Vec3 normal = Upward(Vec3::Cross(c - a, b - d));
            if (!std::isfinite(normal.y)) continue;
            AddQuad(m, {a, b, c, d}, normal, tint);
        }
    }
    return m;
}

MeshData BuildSceneryMesh(const Scenery& scenery) {
    MeshData m;
    for (const SceneryPiece& p : scenery.pieces) {
        const MeshData& unit = UnitShape(p.shape);
        const uint32_t base = static_cast<uint32_t>(m.vertices.size());
        // Normals are divided by the size where positions are multiplied, or stretched slopes
        // would be lit wrongly. The floor of 1e-4 keeps a size of 0 from dividing by zero.
        const Vec3 inv{1.0f / std::max(1e-4f, std::fabs(p.size.x)),
                       1.0f / std::max(1e-4f, std::fabs(p.size.y)),
                       1.0f / std::max(1e-4f, std::fabs(p.size.z))};
        for (const MeshVertex& v : unit.vertices) {
            const Vec3 scaled{v.position.x * p.size.x, v.position.y * p.size.y, v.position.z * p.size.z};
            const Vec3 n{v.normal.x * inv.x, v.normal.y * inv.y, v.normal.z * inv.z};
            // A shape's own detail colour (a wheel's rim) darkens or lightens the piece's colour.
            Color tint = p.color;
            if (v.tint.a > 0)
                tint = {Lerp(p.color.r, v.tint.r, v.tint.a * 0.6f),
                        Lerp(p.color.g, v.tint.g, v.tint.a * 0.6f),
                        Lerp(p.color.b, v.tint.b, v.tint.a * 0.6f), p.color.a};
            // Cloth faces all take the sheet's upward side, lit by the sky and the sun from above.
            const Vec3 normal = p.cloth ? Vec3::Up() : Vec3::Normalize(p.rotation * n);
            m.vertices.push_back({p.position + p.rotation * scaled, normal, tint});
        }
        for (uint32_t i : unit.indices) m.indices.push_back(base + i);
    }
    return m;
}

MeshData BuildBackdropMesh(const WorldLook& look) {
    MeshData m;
    constexpr int kSegments = 144;
    const Color hills = look.farHills;
    const Color land = look.farLand;
    // Rings outward: the far land, then two ranges of hills, the farther one taller and hazier.
    struct Ring {
        float radius, height, haze;
        Color color;
        float waves;
    };
    const float r = look.radius, h = look.hillHeight;
    // Radii must grow down the table, since neighbouring rows are joined into bands. Waves of 0
    // keep a ring level; the others vary between 0.35 and 1.25 times their height.
    const Ring rings[] = {{r * 0.6f, -1.5f, 0.25f, land, 0},    {r + 220, -1.0f, 0.45f, land, 0},
                          {r + 420, 0.55f * h, 0.5f, hills, 5}, {r + 650, 0.15f * h, 0.6f, hills, 9},
                          {r + 900, 1.0f * h, 0.72f, hills, 3}, {r + 1400, 0.2f * h, 0.9f, hills, 0}};
    constexpr size_t kRings = std::size(rings);
    for (size_t k = 0; k < kRings; ++k) {
        for (int i = 0; i <= kSegments; ++i) {
            const float a = kTwoPi * static_cast<float>(i) / kSegments;
            float y = rings[k].height;
            if (rings[k].waves > 0)
                y *= 0.35f + 0.9f * Ridge(a, look.seed + static_cast<uint32_t>(k), rings[k].waves);
            const Vec3 p{look.centre.x + std::cos(a) * rings[k].radius, look.centre.y + y,
                         look.centre.z + std::sin(a) * rings[k].radius};
            Color c = rings[k].color;
            c.a = rings[k].haze;
            // Hill tops catch more light than their feet.
            const float lit = 0.85f + 0.3f * Clamp01(y / std::max(1.0f, h));
            // The light factor runs from 0.85 at the centre's height or below to 1.15 at `h` and
            // above; alpha is left as the haze.
            m.vertices.push_back({p, Vec3::Up(), {c.r * lit, c.g * lit, c.b * lit, c.a}});
        }
    }
    const uint32_t row = kSegments + 1;
    for (uint32_t k = 0; k + 1 < kRings; ++k)
        for (uint32_t i = 0; i < static_cast<uint32_t>(kSegments); ++i) {
            const uint32_t a = k * row + i, b = a + 1, c = a + row, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
        }
    return m;
}

std::vector<uint8_t> BuildDetailPattern(int size) {
    std::vector<uint8_t> out(static_cast<size_t>(size) * static_cast<size_t>(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The weights add up to 1, so the sum stays in 0..1. At size 256 the finest layer has
            // two pixels to a cell.
            float v = TiledNoise(x, y, size, 8, 11) * 0.4f + TiledNoise(x, y, size, 32, 23) * 0.35f +
                      TiledNoise(x, y, size, 128, 37) * 0.25f;
            // Stretches the contrast about the middle grey: 0.7 becomes 0.86, while 0.2 falls
            // below 0 and is clamped.
            v = std::clamp((v - 0.5f) * 1.8f + 0.5f, 0.0f, 1.0f);
            out[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(v * 255.0f + 0.5f);
        }
    return out;
}

}  // namespace hg::desktop
