// Culling by the view's box, and the ground split into chunks that are culled one by one.
#ifdef HAULAGE_DESKTOP

#include "platform/desktop/render/view_culling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/physics/physics.h"

using namespace hg;
using namespace hg::desktop;

namespace {

// A camera at the origin looking down +Z, 60 degrees tall, seeing from 0.5 m to 100 m.
Frustum Camera() {
    // The view matrix is applied first and the projection second, so the planes taken from the
    // product are in world space. Half the height at distance z is z * tan(30), and half the width
    // is 16/9 of that: at z = 10 about 5.8 m up and 10.3 m aside.
    return Frustum::Of(Mat4::Perspective(60, 16.0f / 9.0f, 0.5f, 100) *
                       Mat4::View({0, 0, 0}, Vec3::Right(), Vec3::Up(), Vec3::Forward()));
}

TEST(ViewCulling, ShapesAheadAreSeenAndThoseBehindBeyondOrAsideAreNot) {
    const Frustum f = Camera();
    // The far and near cases are placed well off the planes, so rounding in the plane maths cannot
    // flip them: the sphere at z = 120 with radius 1 begins 19 m past the far plane at 100.
    EXPECT_TRUE(f.SeesSphere({0, 0, 10}, 1));
    EXPECT_FALSE(f.SeesSphere({0, 0, -10}, 1));
    EXPECT_FALSE(f.SeesSphere({0, 0, 120}, 1));
    // The view reaches about 10.3 m aside at z = 10, so a sphere of radius 1 at x = 60 is far out
    // although its depth is fine.
    EXPECT_FALSE(f.SeesSphere({60, 0, 10}, 1));
    // A sphere that reaches into the view from behind the camera is kept.
    EXPECT_TRUE(f.SeesSphere({0, 0, -2}, 3));
    EXPECT_TRUE(f.SeesBox({-1, -1, 5}, {1, 1, 6}));
    EXPECT_FALSE(f.SeesBox({-1, -1, -6}, {1, 1, -5}));
    // A box that wraps the camera is seen.
    EXPECT_TRUE(f.SeesBox({-200, -5, -200}, {200, 5, 200}));
}

TEST(ViewCulling, AnOrthographicShadowBoxSeesOnlyWhatLiesInsideIt) {
    // The eye stands 300 m up looking straight down with +Z as the picture's up. The box therefore
    // spans 50 m each way in x and z, and depths 1 to 600 cover heights from 299 down to -300.
    const Frustum f = Frustum::Of(Mat4::Ortho(-50, 50, -50, 50, 1, 600) *
                                  Mat4::View({0, 300, 0}, Vec3::Right(), Vec3::Forward(), {0, -1, 0}));
    EXPECT_TRUE(f.SeesSphere({0, 0, 0}, 1));
    // This one touches no side: 49 + 0.5 = 49.5 stays under 50. The next sphere starts at 80 - 5 =
    // 75 and is outside.
    EXPECT_TRUE(f.SeesSphere({49, 0, -49}, 0.5f));
    EXPECT_FALSE(f.SeesSphere({80, 0, 0}, 5));
    EXPECT_FALSE(f.SeesBox({60, -1, -10}, {70, 1, 10}));
}

MeshData Grid(int n, float size) {
    Terrain t;
    t.resolution = n;
    t.size = {size, 10, size};
    t.heights.assign(static_cast<size_t>(n * n), 0.0f);
    // The heights cycle through 0 to 6, so the ground is uneven and the chunks' y bounds are put
    // to the test as well.
    for (int i = 0; i < n * n; ++i) t.heights[static_cast<size_t>(i)] = static_cast<float>(i % 7);
    return BuildTerrainMesh(t);
}

TEST(ViewCulling, ChunksKeepEveryTriangleOnceAndBoundTheirVertices) {
    MeshData mesh = Grid(65, 256);
    const MeshData before = mesh;
    // The split reorders the mesh's index list in place, which is why a copy was taken first. Four
    // chunks a side give 16.
    std::vector<MeshChunk> chunks = SplitIntoChunks(mesh, 4);
    ASSERT_EQ(chunks.size(), 16u);
    ASSERT_EQ(mesh.indices.size(), before.indices.size());
    // A multiset ignores the order of the triangles but still counts duplicates. The corners are
    // not sorted within a triple, so a flipped or rotated triangle would also show up as a
    // difference.
    std::multiset<std::array<uint32_t, 3>> a, b;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        a.insert({mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
        b.insert({before.indices[i], before.indices[i + 1], before.indices[i + 2]});
    }
    EXPECT_EQ(a, b) << "the same triangles, with their corners in the same turn";
    // Each chunk must start where the one before it ended. Together with the final check against
    // the index count, this proves that the ranges cover the list with no gap and no overlap.
    uint32_t next = 0;
    for (const MeshChunk& c : chunks) {
        EXPECT_EQ(c.first, next) << "chunks follow each other";
        next += c.count;
        // 256 m shared by 4 chunks is 64 m each; the small extra allows for float rounding.
        EXPECT_LE(c.hi.x - c.lo.x, 64.0f + 1e-3f);
        for (uint32_t i = c.first; i < c.first + c.count; ++i) {
            const Vec3 p = mesh.vertices[mesh.indices[i]].position;
            EXPECT_TRUE(p.x >= c.lo.x && p.x <= c.hi.x && p.y >= c.lo.y && p.y <= c.hi.y && p.z >= c.lo.z &&
                        p.z <= c.hi.z);
        }
    }
    EXPECT_EQ(next, mesh.indices.size());
}

TEST(ViewCulling, AMeshTooSmallToSplitIsOneChunk) {
    MeshData mesh = Grid(3, 10);
    EXPECT_EQ(SplitIntoChunks(mesh, 1).size(), 1u);
    // A mesh without triangles yields no chunk at all, rather than one empty chunk.
    MeshData none;
    EXPECT_TRUE(SplitIntoChunks(none, 4).empty());
}

}  // namespace

#endif
