#include "level/world_edge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "level/level_fixture.h"
#include "level/loss_reason.h"
#include "platform/data/level_data.h"

using namespace hg;
using namespace hg::test;

namespace {

std::string ReasonShown(LevelScreen& screen) {
    Text* label = LossReasonLabel(screen.ui());
    return label ? label->text : "";
}

// How far across the side a lane out to the edge runs clear of the level's props.
float ClearLane(const LevelData& data, Vec3 out, float half) {
    const Vec3 across{out.z, 0, out.x};
    for (float offset : {0.0f, 30.0f, -30.0f, 60.0f, -60.0f}) {
        bool clear = true;
        for (const LevelProp& p : data.props) {
            const float along = Vec3::Dot(p.position, out), side = Vec3::Dot(p.position, across);
            if (p.on.empty() && along > half - 50 && std::fabs(side - offset) < 10) clear = false;
        }
        if (clear) return offset;
    }
    return 0;
}

class WorldEdge : public testing::TestWithParam<int> {};

// Driven straight at the edge of the ground (a different side on each level), the rig loses the
// attempt as it reaches the fence, before it leaves the ground, and says why.
TEST_P(WorldEdge, DrivingOffTheGroundLosesTheAttemptWithItsReason) {
    const int level = GetParam();
    const LevelData data = LoadLevelFile(LevelFilePath(level), level).level;
    const TerrainSpec& ground = data.terrain;
    LevelScreen screen({level});
    GameObject& truck = *screen.engine().FindWithTag("PlayerTractor");
    screen.Frames(30);
    // Outwards from 40 m inside the middle of one side: +x, +z, -x, -z.
    const int side = level % 4;
    const float half = (side % 2 == 0 ? ground.sizeX : ground.sizeZ) * 0.5f;
    const float sign = side < 2 ? 1.0f : -1.0f;
    const Vec3 out = side % 2 == 0 ? Vec3{sign, 0, 0} : Vec3{0, 0, sign};
    const Vec3 start = out * (half - 40) + Vec3{out.z, 0, out.x} * ClearLane(data, out, half);
    TeleportObject(truck, {start.x, 30, start.z}, std::atan2(out.x, out.z) * kRadToDeg);
    screen.Frames(30);
    VehicleInput::Set(1, 0, 0);
    double reachedFence = -1, lost = -1;
    float farthest = 0;
    for (int i = 0; i < 60 * 20 && lost < 0; ++i) {
        screen.Frames(1);
        const float reach = Vec3::Dot(truck.transform().position(), out);
        farthest = std::max(farthest, reach);
        if (reachedFence < 0 && reach > half - kWorldEdgeInset) reachedFence = screen.engine().gameTime();
        if (screen.ui().OverPanel->activeSelf()) lost = screen.engine().gameTime();
    }
    VehicleInput::Set(0, 0, 0);
    ASSERT_GE(lost, 0) << "level " << level << ": the attempt goes on (the truck got " << farthest
                       << " m out)";
    EXPECT_TRUE(reachedFence < 0 || lost - reachedFence <= 2.0)
        << "lost " << lost - reachedFence << " s late";
    EXPECT_LT(farthest, half) << "lost before it left the ground";
    EXPECT_EQ(ReasonShown(screen), "left the road");
    screen.RunReal(2.1);
    EXPECT_TRUE(screen.Running("LoadingAdC")) << "the lost attempt goes on as any other";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, WorldEdge, testing::Range(1, 17));

// A rig that falls through the ground is lost at once.
TEST(GroundWatch, FallingBelowTheGroundLosesTheAttemptAtOnce) {
    LevelScreen screen({1});
    screen.Frames(60);
    for (GameObject* ground : screen.engine().FindGameObjectsWithTag("Terrain")) ground->SetActive(false);
    double lost = -1;
    for (int i = 0; i < 120 && lost < 0; ++i) {
        screen.Frames(1);
        if (screen.ui().OverPanel->activeSelf()) lost = screen.engine().gameTime();
    }
    ASSERT_GE(lost, 0);
    EXPECT_LT(lost - 1.0, 1.0) << "within a second of the fall";
    EXPECT_EQ(ReasonShown(screen), "left the road");
    EXPECT_EQ(screen.log().Count("sound", "GameOverSfx"), 1u);
}

// Each way of losing says its own few words; the first cause is the one told.
TEST(LossReason, EachWayOfLosingSaysWhy) {
    {
        LevelScreen screen({1});
        screen.Frames(30);
        screen.player().OnTriggerEnter(screen.ZoneCollider("GameOver"));
        EXPECT_EQ(ReasonShown(screen), "hazard zone");
        for (GameObject* ground : screen.engine().FindGameObjectsWithTag("Terrain")) ground->SetActive(false);
        screen.Frames(120);
        EXPECT_EQ(ReasonShown(screen), "hazard zone") << "the first cause stays";
    }
    {
        LevelScreen screen({1});
        screen.Frames(30);
        GameObject& cargo = screen.Find("Levels/Cargo");
        TeleportObject(cargo, cargo.transform().position() + Vec3{6, 0, 0}, 0);
        screen.Frames(120);
        ASSERT_TRUE(screen.ui().OverPanel->activeSelf());
        EXPECT_EQ(ReasonShown(screen), "cargo fell");
    }
}

}  // namespace
