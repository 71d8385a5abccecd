// The desktop's chase view and its reversing view for hitching.
#ifdef HAULAGE_DESKTOP

#include "platform/desktop/render/camera_rig.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene/visual.h"

using namespace hg;
using namespace hg::desktop;

namespace {

// Checks the camera's motion on its own and then its attachment to a screen. The motion tests feed
// a made-up truck pose and a time step straight into RigMotion, so they need no engine, and they
// step it repeatedly wherever the view has to settle. The engine tests boot a small screen, ask
// EnsureCameraRig for the rig and let the frames move it. The last one samples terrain height
// directly.
RigTarget Truck(Vec3 at, float yawDeg = 0) {
    RigTarget t;
    t.position = at;
    t.rotation = Quat::Euler(0, yawDeg, 0);
    return t;
}

TEST(CameraRig, StartsBehindAndAboveTheTruckLookingAtIt) {
    RigMotion m;
    m.Update(Truck({0, 0, 0}), 0.016f);
    EXPECT_LT(m.position().z, -5) << "behind: the truck faces +Z";
    EXPECT_GT(m.position().y, 2);
    Vec3 view = m.rotation() * Vec3::Forward();
    EXPECT_GT(view.z, 0.5f);
    EXPECT_LT(view.y, 0) << "looking down at the truck";
}

TEST(CameraRig, FollowsSmoothlyInsteadOfJumping) {
    RigMotion m;
    m.Update(Truck({0, 0, 0}), 0.016f);
    float before = m.position().z;
    m.Update(Truck({0, 0, 20}), 0.016f);
    EXPECT_GT(m.position().z, before);
    EXPECT_LT(m.position().z, before + 5) << "one frame moves only part of the way";
    // 300 steps of 0.016 s give 4.8 s of travel, enough for the smoothed camera to settle at its
    // chase distance behind z = 20.
    for (int i = 0; i < 300; ++i) m.Update(Truck({0, 0, 20}), 0.016f);
    EXPECT_NEAR(m.position().z, 20 - RigMotion::kChaseDistance, 0.1f);
}

TEST(CameraRig, TurnsWithTheTruck) {
    RigMotion m;
    // A yaw of 90 degrees turns the truck's forward from +Z to +X, so the place behind it lies on
    // the negative x axis.
    for (int i = 0; i < 300; ++i) m.Update(Truck({0, 0, 0}, 90), 0.016f);
    EXPECT_NEAR(m.position().x, -RigMotion::kChaseDistance, 0.1f) << "a truck facing +X is seen from -X";
}

TEST(CameraRig, ReversingSwingsTheViewOverTheCabAndBack) {
    RigMotion m;
    RigTarget backing = Truck({0, 0, 0});
    backing.reversing = true;
    for (int i = 0; i < 200; ++i) m.Update(backing, 0.016f);
    // The blend has to arrive at exactly 1, not merely approach it.
    EXPECT_FLOAT_EQ(m.reverseBlend(), 1);
    EXPECT_GT(m.position().z, 0) << "the camera rides above the cab";
    EXPECT_GT(m.position().y, RigMotion::kChaseHeight);
    EXPECT_LT((m.rotation() * Vec3::Forward()).z, 0) << "looking back over the coupling";
    // The view holds a moment after backing stops, then returns to the chase.
    m.Update(Truck({0, 0, 0}), 0.3f);
    EXPECT_FLOAT_EQ(m.reverseBlend(), 1);
    for (int i = 0; i < 200; ++i) m.Update(Truck({0, 0, 0}), 0.016f);
    EXPECT_FLOAT_EQ(m.reverseBlend(), 0);
}

TEST(CameraRig, StaysAboveTheGround) {
    RigMotion m;
    m.Update(Truck({0, 0, 0}), 0.016f);
    // The argument is the ground height; the camera must keep at least 1 above it, hence 51.
    m.KeepAbove(50);
    EXPECT_GE(m.position().y, 51);
}

TEST(CameraRig, SitsOnTheLevelsCameraAndFollowsTheTruck) {
    Engine e;
    e.RegisterScreen("S", [](Engine& en) {
        GameObject& truck = en.CreateObject("PlayerTractor");
        truck.SetTag("PlayerTractor");
        en.CreateObject("ChaseCamera").AddComponent<Camera>();
    });
    // The screen's builder has not run before Boot, so no object carries the truck's tag yet.
    EXPECT_EQ(EnsureCameraRig(e), nullptr) << "no truck, no rig";
    e.Boot("S");
    CameraRig* rig = EnsureCameraRig(e);
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->gameObject().name(), "ChaseCamera");
    EXPECT_EQ(EnsureCameraRig(e), rig) << "one rig a screen";
    e.FindWithTag("PlayerTractor")->transform().SetPosition({100, 0, 0});
    for (int i = 0; i < 300; ++i) e.RunFrame();
    // The truck faces +Z, so the chase offset has no x part and the camera's x settles on the
    // truck's own 100.
    EXPECT_NEAR(rig->transform().position().x, 100, 0.5f);
}

TEST(CameraRig, BringsItsOwnCameraWhenTheScreenHasNone) {
    Engine e;
    e.RegisterScreen("S", [](Engine& en) { en.CreateObject("PlayerTractor").SetTag("PlayerTractor"); });
    e.Boot("S");
    CameraRig* rig = EnsureCameraRig(e);
    ASSERT_NE(rig, nullptr);
    EXPECT_NE(rig->gameObject().GetComponent<Camera>(), nullptr);
}

TEST(CameraRig, ReadsTheGroundFromTerrainTiles) {
    Engine e;
    GameObject& tile = e.CreateObject("Tile");
    tile.transform().SetPosition({0, 2, 0});
    Terrain& t = tile.AddComponent<Terrain>();
    t.resolution = 2;
    t.size = {10, 5, 10};
    // Two samples a side put one height at each corner. The centre averages 1, 1, 3 and 3 to 2,
    // and the tile's own y of 2 makes 4; size.y does not scale the heights.
    t.heights = {1, 1, 3, 3};
    EXPECT_NEAR(GroundHeightAt(e, 5, 5), 4, 1e-4);
    EXPECT_LT(GroundHeightAt(e, 50, 5), -1e6) << "off the tile";
}

}  // namespace

#endif
