// The level's camera on the level screen: it remembers the chosen view, frames the trailer of level
// 1 while the truck backs onto it, and reversing beside the farm it turns calmly and keeps out of
// every building, tree and fence.
#include "level/chase_camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "level/level_fixture.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/rig_builder.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/scenery.h"
#include "platform/scene/ui.h"
#include "platform/scene/visual.h"

using namespace hg;
using hg::test::LevelScreen;

namespace {

ChaseCamera& CameraOf(LevelScreen& screen) {
    return *screen.Find("ChaseCamera").GetComponent<ChaseCamera>();
}

SolidBox BoundsOf(const Visual& v) {
    const Transform& t = v.gameObject().transform();
    const Vec3 s = t.lossyScale();
    return {t.TransformPoint(v.offset),
            t.rotation(),
            {std::fabs(v.size.x * s.x) * 0.5f, std::fabs(v.size.y * s.y) * 0.5f,
             std::fabs(v.size.z * s.z) * 0.5f}};
}

// Every prop of the level as drawn: the dressing's pieces (the yard's barn, silos, fences and bales)
// and the looks of the level file's props (a tree's crown, a house's roof).
std::vector<SolidBox> PropBounds(Engine& engine) {
    std::vector<SolidBox> out;
    for (Scenery* s : engine.FindObjectsOfType<Scenery>())
        for (const SceneryPiece& p : s->pieces)
            out.push_back(
                {p.position,
                 p.rotation,
                 {std::fabs(p.size.x) * 0.5f, std::fabs(p.size.y) * 0.5f, std::fabs(p.size.z) * 0.5f}});
    for (Visual* v : engine.FindObjectsOfType<Visual>()) {
        const BoxCollider* box = v->gameObject().GetComponentInParent<BoxCollider>();
        if (box && !box->isTrigger && !box->attachedRigidbody() && v->gameObject().activeInHierarchy())
            out.push_back(BoundsOf(*v));
    }
    return out;
}

struct BesideTheFarm {
    float steer;
    bool hitched;
    // Whether the rig swings the view round towards the barn.
    bool towardsTheBarn;
};

class ReversingBesideTheFarm : public testing::TestWithParam<BesideTheFarm> {
  protected:
    void TearDown() override { VehicleInput::Reset(); }
};

TEST(ChaseCamera, TheCameraButtonCyclesTheViewAndTheNextLevelStartsInIt) {
    {
        LevelScreen screen({1});
        screen.Frames(2);
        EXPECT_EQ(CameraOf(screen).view(), CameraView::Chase);
        screen.Press("OnCameraView");
        screen.Press("OnCameraView");
        EXPECT_EQ(CameraOf(screen).view(), CameraView::TopDown);
        EXPECT_EQ(Prefs::GetInt("CameraView"), 2);
        EXPECT_EQ(screen.Find("OnCameraView").GetComponent<Text>()->text, "TOP");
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

// Lining up to hitch, the view looks along the standing trailer: the truck turns in a picture that
// holds still.
TEST(ChaseCamera, LiningUpToHitchThePictureHoldsStillWhileTheTruckTurns) {
    LevelScreen screen({1});
    GameObject& truck = *screen.engine().FindWithTag("PlayerTractor");
    const Transform& t = screen.engine().FindWithTag("Trailer")->transform();
    const float trailerYaw = HeadingDeg(t.rotation());
    const Vec3 start = t.position() + t.forward() * 16.0f - t.right() * 2.0f;
    TeleportObject(truck, {start.x, truck.transform().position().y, start.z},
                   t.rotation().EulerAngles().y + 15);
    screen.Frames(30);
    const Transform& camera = CameraOf(screen).transform();
    const float truckYaw = HeadingDeg(truck.transform().rotation());
    float worst = 0;
    for (int frame = 0; frame < 60 * 4; ++frame) {
        VehicleInput::Set(-0.6f, 1, 0);
        screen.Frames(1);
        worst =
            std::max(worst, std::fabs(std::remainder(HeadingDeg(camera.rotation()) - trailerYaw, 360.0f)));
    }
    VehicleInput::Reset();
    EXPECT_GT(std::fabs(std::remainder(HeadingDeg(truck.transform().rotation()) - truckYaw, 360.0f)), 10.0f)
        << "the truck turned";
    EXPECT_LT(worst, 2.0f) << "the view kept the trailer's heading";
}

// Level 1's yard: the barn and the silos stand beyond its fence, east of the road. The truck backs
// at full lock from the road beside them and turns through a quarter circle and more.
TEST_P(ReversingBesideTheFarm, TheCameraTurnsCalmlyAndKeepsOutOfEveryProp) {
    LevelScreen screen({1});
    screen.Frames(30);
    GameObject& truck = *screen.engine().FindWithTag("PlayerTractor");
    GameObject& trailer = *screen.engine().FindWithTag("Trailer");
    TeleportObject(truck, {-58.0f, truck.transform().position().y, -60.0f}, 0);
    if (GetParam().hitched) {
        PlaceTrailerBehind(truck, trailer);
        screen.Frames(2);
        ASSERT_TRUE(trailer.GetComponent<TrailerController>()->Attach(screen.Vehicle()));
    }
    screen.Frames(30);
    const std::vector<SolidBox> props = PropBounds(screen.engine());
    ASSERT_GT(props.size(), 100u);
    const Transform& camera = CameraOf(screen).transform();
    VehicleInput::Set(-0.5f, GetParam().steer, 0);
    float yaw = HeadingDeg(camera.rotation());
    const float truckYaw = HeadingDeg(truck.transform().rotation());
    double clock = screen.engine().realTime();
    int closeBy = 0;
    for (int frame = 0; frame < 60 * 15; ++frame) {
        screen.Frames(1);
        const Vec3 eye = camera.position();
        for (const SolidBox& prop : props) {
            ASSERT_FALSE(prop.Contains(eye))
                << "frame " << frame << ": the eye is in a prop at " << prop.centre.x << ", " << prop.centre.y
                << ", " << prop.centre.z;
            closeBy += prop.Contains(eye, 3.0f);
        }
        const float now = HeadingDeg(camera.rotation());
        const double dt = screen.engine().realTime() - clock;
        clock = screen.engine().realTime();
        ASSERT_LE(std::fabs(std::remainder(now - yaw, 360.0f)), 20.0f * dt + 1e-3)
            << "frame " << frame << ": the view swings";
        yaw = now;
    }
    EXPECT_GT(std::fabs(std::remainder(HeadingDeg(truck.transform().rotation()) - truckYaw, 360.0f)), 80.0f)
        << "the truck turned";
    if (GetParam().towardsTheBarn) {
        EXPECT_GT(closeBy, 0) << "the eye came up against the barn";
    }
}

INSTANTIATE_TEST_SUITE_P(FullLock, ReversingBesideTheFarm,
                         testing::Values(BesideTheFarm{1, false, true}, BesideTheFarm{-1, false, false},
                                         BesideTheFarm{1, true, false}, BesideTheFarm{-1, true, true}));

}  // namespace
