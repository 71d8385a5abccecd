// The scenery's meshes: a flag's cloth is lit alike from both its faces, a board is not.
#ifdef HAULAGE_DESKTOP

#include "platform/desktop/render/world_meshes.h"

#include <gtest/gtest.h>

#include "platform/scene/scenery.h"

using namespace hg;
using namespace hg::desktop;

TEST(SceneryMesh, ClothFacesShareOneUpwardNormalAndABoardsDoNot) {
    // A turn about the vertical axis alone leaves a box's top and bottom facing straight up and
    // down, so the y of the normals can be judged without undoing the turn.
    const Quat turn = Quat::Euler(0, 35, 0);
    Scenery flag, board;
    flag.AddCloth({0, 9, 0}, turn, {0.04f, 1.2f, 1.8f}, {1, 0.45f, 0.05f, 0.1f});
    board.Add(Visual::Shape::Box, {0, 9, 0}, turn, {0.04f, 1.2f, 1.8f}, {1, 0.45f, 0.05f, 0.1f});
    const MeshData cloth = BuildSceneryMesh(flag), plain = BuildSceneryMesh(board);
    ASSERT_FALSE(cloth.vertices.empty());
    for (const MeshVertex& v : cloth.vertices) EXPECT_NEAR(v.normal.y, 1.0f, 1e-5f);
    // Starting from the highest possible y means that a board mesh without vertices would fail the
    // check below instead of passing it.
    float lowest = 1;
    for (const MeshVertex& v : plain.vertices) lowest = std::min(lowest, v.normal.y);
    EXPECT_LT(lowest, -0.9f) << "a plain box keeps a face looking down";
}

#endif
