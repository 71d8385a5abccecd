#pragma once
// What the camera (or the sun's shadow map) cannot see is not drawn: the six planes of a view's
// box to test bounds against, and the ground split into square chunks that are tested one by one.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/desktop/render/mat4.h"
#include "platform/desktop/render/shapes.h"

namespace hg::desktop {

class Frustum {
  public:
    // The box that `viewProj` maps onto the clip cube.
    static Frustum Of(const Mat4& viewProj);
    // Conservative: false only when the bounds lie wholly outside one plane.
    bool SeesSphere(Vec3 centre, float radius) const;
    bool SeesBox(Vec3 lo, Vec3 hi) const;

  private:
    struct Plane {
        Vec3 n;
        float d;
    };
    std::array<Plane, 6> planes_{};
};

// One chunk of a ground mesh: a run of its indices and the bounds of their vertices (mesh space).
struct MeshChunk {
    uint32_t first = 0, count = 0;
    Vec3 lo, hi;
};

// Reorders `mesh`'s triangles chunk by chunk (by where they lie on a `perSide` x `perSide` grid over
// the mesh's extent) and returns the chunks; the triangles themselves are unchanged.
std::vector<MeshChunk> SplitIntoChunks(MeshData& mesh, int perSide);

// The world bounds of mesh-space bounds under `model`.
void WorldBounds(const Mat4& model, Vec3 lo, Vec3 hi, Vec3& worldLo, Vec3& worldHi);

}  // namespace hg::desktop
