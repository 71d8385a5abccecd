// The level's camera on the level screen: it remembers the chosen view, frames the trailer of level
// 1 while the truck backs onto it, and shakes once at the first hitch.
#include "level/chase_camera.h"

#include <gtest/gtest.h>

#include "level/level_fixture.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/rig_builder.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/ui.h"
#include "platform/scene/visual.h"

using namespace hg;
using hg::test::LevelScreen;

namespace {

ChaseCamera& CameraOf(LevelScreen& screen) {
    return *screen.Find("ChaseCamera").GetComponent<ChaseCamera>();
}

TEST(ChaseCamera, TheCameraButtonCyclesTheViewAndTheNextLevelStartsInIt) {
    {
        LevelScreen screen({1});
        screen.Frames(2);
        EXPECT_EQ(CameraOf(screen).view(), CameraView::Chase);
        screen.Press("OnCameraView");
        screen.Press("OnCameraView");
        EXPECT_EQ(CameraOf(screen).view(), CameraView::TopDown);
        EXPECT_EQ(Prefs::GetInt("CameraView"), 2);
        EXPECT_EQ(screen.Find("OnCameraView").GetComponent<Text>()->text, "VIEW: TOP");
    }
    LevelScreen again({1}, [] { Prefs::SetInt("CameraView", 3); });
    again.Frames(2);
    EXPECT_EQ(CameraOf(again).view(), CameraView::Cab);
}

TEST(ChaseCamera, AStoredViewOutsideTheFourIsTheChase) {
    LevelScreen screen({1}, [] { Prefs::SetInt("CameraView", 77); });
    screen.Frames(2);
    EXPECT_EQ(CameraOf(screen).view(), CameraView::Chase);
}

TEST(ChaseCamera, FramesTheTrailerWhileTheTruckBacksOntoItAndNeverFlips) {
    LevelScreen screen({1});
    GameObject& truck = *screen.engine().FindWithTag("PlayerTractor");
    GameObject& trailer = *screen.engine().FindWithTag("Trailer");
    const Transform& t = trailer.transform();
    const float yaw = t.rotation().EulerAngles().y;
    const Vec3 start = t.position() + t.forward() * 25.0f;
    TeleportObject(truck, {start.x, truck.transform().position().y, start.z}, yaw);
    ChaseCamera& camera = CameraOf(screen);
    VehicleInput::Set(-0.4f, 0, 0);
    bool hitched = false;
    for (int frame = 0; frame < 60 * 20 && !hitched; ++frame) {
        screen.Frames(1);
        hitched = truck.GetComponent<VehicleController>()->trailer() != nullptr;
        const Vec3 look = camera.transform().forward();
        // The camera looks the way the truck faces, never back through the trailer.
        ASSERT_GT(Vec3::Dot(look, truck.transform().forward()), 0.3f) << "frame " << frame;
        const RigState rig = camera.Observe();
        ASSERT_FALSE(TrailerBox(rig).Contains(camera.transform().position())) << "frame " << frame;
        ASSERT_FALSE(TruckBox(rig).Contains(camera.transform().position())) << "frame " << frame;
    }
    VehicleInput::Set(0, 0, 1);
    EXPECT_TRUE(hitched) << "the truck backed straight onto the kingpin";
}

}  // namespace
