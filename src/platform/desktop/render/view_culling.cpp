/*
 * Decides what a view can skip. A frustum is taken from a matrix as six planes facing inwards, and
 * spheres or boxes are tested against them. Large meshes are regrouped into chunks with local
 * boxes, which WorldBounds can carry into the space of the planes. The tests err towards drawing:
 * something just outside a corner of the view may still count as seen.
 */
#include "platform/desktop/render/view_culling.h"

#include <algorithm>
#include <cmath>

namespace hg::desktop {

Frustum Frustum::Of(const Mat4& m) {
    // Each plane is a sum or difference of the matrix's last row and one of the others.
    Frustum f;
    auto row = [&](int r) { return std::array<float, 4>{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
    const auto w = row(3);
    int i = 0;
    for (int r = 0; r < 3; ++r) {
        const auto v = row(r);
        for (float sign : {1.0f, -1.0f}) {
            Vec3 n{w[0] + sign * v[0], w[1] + sign * v[1], w[2] + sign * v[2]};
            float d = w[3] + sign * v[3];
            const float len = Vec3::Magnitude(n);
            // Normal and offset are scaled together, so the plane equation yields a true distance,
            // which SeesSphere compares with the radius.
            if (len > 1e-12f) n = n * (1.0f / len), d /= len;
            f.planes_[static_cast<size_t>(i++)] = {n, d};
        }
    }
    return f;
}

bool Frustum::SeesSphere(Vec3 centre, float radius) const {
    for (const Plane& p : planes_)
        if (Vec3::Dot(p.n, centre) + p.d < -radius) return false;
    return true;
}

bool Frustum::SeesBox(Vec3 lo, Vec3 hi) const {
    for (const Plane& p : planes_) {
        // The box's corner farthest along the plane's normal.
        const Vec3 far{p.n.x >= 0 ? hi.x : lo.x, p.n.y >= 0 ? hi.y : lo.y, p.n.z >= 0 ? hi.z : lo.z};
        if (Vec3::Dot(p.n, far) + p.d < 0) return false;
    }
    return true;
}

// Reorders the mesh's indices, so call it before uploading them; the chunk ranges refer to the new
// order. Vertices stay untouched.
std::vector<MeshChunk> SplitIntoChunks(MeshData& mesh, int perSide) {
    perSide = std::max(1, perSide);
    const auto& v = mesh.vertices;
    if (v.empty() || mesh.indices.size() < 3) return {};
    Vec3 lo = v.front().position, hi = lo;
    for (const MeshVertex& p : v) {
        lo = {std::min(lo.x, p.position.x), std::min(lo.y, p.position.y), std::min(lo.z, p.position.z)};
        hi = {std::max(hi.x, p.position.x), std::max(hi.y, p.position.y), std::max(hi.z, p.position.z)};
    }
    // The minimum extent avoids a division by zero for a mesh that is flat along x or z.
    const float sx = std::max(1e-6f, hi.x - lo.x) / static_cast<float>(perSide);
    const float sz = std::max(1e-6f, hi.z - lo.z) / static_cast<float>(perSide);
    std::vector<std::vector<uint32_t>> buckets(static_cast<size_t>(perSide * perSide));
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        Vec3 c{};
        for (size_t k = 0; k < 3; ++k) c = c + v[mesh.indices[t + k]].position;
        c = c * (1.0f / 3.0f);
        // A triangle belongs to the cell of its centre. With a width of 100 and 4 cells per side,
        // x = 60 falls in cell 2; the clamp catches centres on the far edge.
        const int cx = std::clamp(static_cast<int>((c.x - lo.x) / sx), 0, perSide - 1);
        const int cz = std::clamp(static_cast<int>((c.z - lo.z) / sz), 0, perSide - 1);
        auto& b = buckets[static_cast<size_t>(cz * perSide + cx)];
        b.insert(b.end(), mesh.indices.begin() + static_cast<std::ptrdiff_t>(t),
                 mesh.indices.begin() + static_cast<std::ptrdiff_t>(t + 3));
    }
    std::vector<MeshChunk> chunks;
    std::vector<uint32_t> ordered;
    ordered.reserve(mesh.indices.size());
    for (const auto& b : buckets) {
        if (b.empty()) continue;
        MeshChunk c;
        c.first = static_cast<uint32_t>(ordered.size());
        c.count = static_cast<uint32_t>(b.size());
        c.lo = c.hi = v[b.front()].position;
        // The box covers whole triangles, so it can reach beyond the chunk's cell and overlap its
        // neighbours.
        for (uint32_t i : b) {
            const Vec3 p = v[i].position;
            c.lo = {std::min(c.lo.x, p.x), std::min(c.lo.y, p.y), std::min(c.lo.z, p.z)};
            c.hi = {std::max(c.hi.x, p.x), std::max(c.hi.y, p.y), std::max(c.hi.z, p.z)};
        }
        ordered.insert(ordered.end(), b.begin(), b.end());
        chunks.push_back(c);
    }
    mesh.indices = std::move(ordered);
    return chunks;
}

void WorldBounds(const Mat4& model, Vec3 lo, Vec3 hi, Vec3& worldLo, Vec3& worldHi) {
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: i = 5 takes hi.x, lo.y and hi.z. All eight are needed
        // because a rotation can make any of them the outermost.
        const Vec3 corner{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        const Vec3 w = model.TransformPoint(corner);
        if (i == 0) {
            worldLo = worldHi = w;
            continue;
        }
        worldLo = {std::min(worldLo.x, w.x), std::min(worldLo.y, w.y), std::min(worldLo.z, w.z)};
        worldHi = {std::max(worldHi.x, w.x), std::max(worldHi.y, w.y), std::max(worldHi.z, w.z)};
    }
}

}  // namespace hg::desktop
