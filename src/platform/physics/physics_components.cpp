/*
 * Reads ground heights from a terrain's own samples and notes a script's request to move a body,
 * both without calling Bullet.
 */
#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"

namespace hg {

float Terrain::SampleHeight(float worldX, float worldZ) const {
    if (resolution < 2 || heights.size() < static_cast<size_t>(resolution) * static_cast<size_t>(resolution))
        return 0.0f;
    Vec3 origin = gameObject().transform().position();
    float cell = size.x / static_cast<float>(resolution - 1);
    // Clamped to the grid, so a position beyond the terrain gets the height at its nearest edge.
    float fx = std::clamp((worldX - origin.x) / cell, 0.0f, static_cast<float>(resolution - 1));
    float fz = std::clamp((worldZ - origin.z) / (size.z / static_cast<float>(resolution - 1)), 0.0f,
                          static_cast<float>(resolution - 1));
    // The last cell starts at resolution - 2, which keeps x0 + 1 in range: with 5 samples, fx = 4
    // gives x0 = 3 and tx = 1.
    int x0 = std::min(static_cast<int>(fx), resolution - 2);
    int z0 = std::min(static_cast<int>(fz), resolution - 2);
    float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
    auto h = [&](int x, int z) {
        return heights[static_cast<size_t>(z) * static_cast<size_t>(resolution) + static_cast<size_t>(x)];
    };
    float a = Lerp(h(x0, z0), h(x0 + 1, z0), tx);
    float b = Lerp(h(x0, z0 + 1), h(x0 + 1, z0 + 1), tx);
    return Lerp(a, b, tz);
}

void Rigidbody::Teleport(Vec3 position, Quat rotation) {
    transform().SetPosition(position);
    transform().SetRotation(rotation);
    velocity = {};
    angularVelocity = {};
    teleportPending = true;
}

}  // namespace hg
