#pragma once
// Meshes of the level's world built once on the CPU: strips on the ground, batches of scenery
// pieces, the far land and hills round the level, and the ground's detail pattern.
#include <cstdint>
#include <vector>

#include "platform/desktop/render/shapes.h"
#include "platform/scene/scenery.h"

namespace hg::desktop {

// The strips as flat bands; a vertex's tint alpha is 1 and the normal follows the band's slope.
MeshData BuildStripsMesh(const GroundStrips& strips);

// Every piece's unit shape scaled, turned and moved into place, coloured by its tint.
MeshData BuildSceneryMesh(const Scenery& scenery);

// A wide disc of far land round the level and a ring of hills on the horizon, in world space.
MeshData BuildBackdropMesh(const WorldLook& look);

// A square grey-level noise pattern that tiles seamlessly, `size` pixels a side (a power of two).
std::vector<uint8_t> BuildDetailPattern(int size);

}  // namespace hg::desktop
