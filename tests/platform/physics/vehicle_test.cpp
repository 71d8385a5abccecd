#include "platform/physics/vehicle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/services.h"
#include "platform/physics/physics.h"
#include "platform/physics/rig_builder.h"

using namespace hg;

namespace {

class LogSink : public EventSink {
  public:
    void OnEvent(std::string_view ev, const std::string& fields) override {
        if (ev == "log") lines.push_back(fields);
    }
    std::vector<std::string> lines;
};

// Level ground from z = -100 up to `rampStart`, then a climb of `degrees`.
std::vector<float> Ramp(int res, float cell, float degrees, float rampStart) {
    std::vector<float> h(static_cast<size_t>(res) * static_cast<size_t>(res));
    float rise = std::tan(degrees * kDegToRad);
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x)
            h[static_cast<size_t>(z * res + x)] =
                std::max(0.0f, (static_cast<float>(z) * cell - 100 - rampStart) * rise);
    return h;
}

struct VehicleTest : ::testing::Test {
    Engine engine;
    std::unique_ptr<Subsystem> physics = InstallPhysics(engine);
    LogSink sink;

    void SetUp() override { engine.AddEventSink(&sink); }
    void TearDown() override { engine.RemoveEventSink(&sink); }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i) engine.RunFrame();
    }
    void Ground(float slopeDegrees = 0, float rampStart = 1000) {
        const int res = 129;
        CreateHeightfield(engine, "Ground", {-100, 0, -100}, {256, 100, 256}, res,
                          Ramp(res, 2.0f, slopeDegrees, rampStart));
    }
    GameObject& Truck(Vec3 at = {0, 1.35f, 0}) { return SpawnTruck(engine, {}, at, 0); }
    // A trailer hitched behind the truck through the named request, as the attach points do.
    GameObject& HitchedTrailer(GameObject& truck) {
        GameObject& trailer = SpawnTrailer(engine, {}, {0, 1.85f, -12}, 0);
        engine.RunFrame();
        PlaceTrailerBehind(truck, trailer);
        trailer.SendRequest("AttachTrailer", &truck);
        return trailer;
    }
    VehicleController& Controller(GameObject& truck) { return *truck.GetComponent<VehicleController>(); }
};

TEST_F(VehicleTest, DrivesOffOnFlatGroundAndHoldsItsTopSpeed) {
    Ground();
    GameObject& truck = Truck();
    VehicleController& v = Controller(truck);
    v.engineTorque = 1450;
    v.topSpeed = 40;
    Seconds(1);
    EXPECT_EQ(v.wheelsOnGround(), 6);
    VehicleInput::Set(1, 0, 0);
    Seconds(2);
    EXPECT_GT(v.speedKmh(), 15.0f);
    float fastest = 0;
    for (int i = 0; i < 300; ++i) {
        engine.RunFrame();
        fastest = std::max(fastest, v.speedKmh());
    }
    EXPECT_NEAR(v.speedKmh(), 40.0f, 2.0f);
    EXPECT_LT(fastest, 41.0f);
    EXPECT_GT(truck.transform().position().z, 30.0f);
    EXPECT_NEAR(truck.transform().position().x, 0.0f, 0.05f) << "straight ahead";
}

TEST_F(VehicleTest, MoreTorquePullsHarderButAHugeValueIsOnlyAStrongPush) {
    // The pedal takes under two seconds to go all the way down.
    auto speedAfterTwoSeconds = [](float torque) {
        Engine e;
        auto p = InstallPhysics(e);
        CreateHeightfield(e, "Ground", {-100, 0, -100}, {200, 10, 200}, 65,
                          std::vector<float>(65 * 65, 0.0f));
        GameObject& truck = SpawnTruck(e, {}, {0, 1.3f, 0}, 0);
        truck.GetComponent<VehicleController>()->engineTorque = torque;
        truck.GetComponent<VehicleController>()->topSpeed = 300;
        for (int i = 0; i < 60; ++i) e.RunFrame();
        VehicleInput::Set(1, 0, 0);
        for (int i = 0; i < 120; ++i) e.RunFrame();
        return truck.GetComponent<VehicleController>()->speedKmh() / 3.6f;  // m/s after 2 s
    };
    float base = speedAfterTwoSeconds(650), boosted = speedAfterTwoSeconds(4650),
          breaker = speedAfterTwoSeconds(38500);
    EXPECT_GT(base, 2.0f);
    EXPECT_GT(boosted, base * 1.8f);
    EXPECT_GE(breaker, boosted);
    EXPECT_LT(breaker, 2 * 9.81f) << "less than 1 g: a push, not a launch";
}

TEST_F(VehicleTest, TheRigClimbsATenDegreeSlopeWithBaseTorque) {
    Ground(10, 20);
    GameObject& truck = Truck();
    HitchedTrailer(truck);
    VehicleInput::Set(1, 0, 0);
    Seconds(14);
    VehicleController& v = Controller(truck);
    EXPECT_GT(truck.transform().position().y, 8.0f) << "well up the slope";
    EXPECT_GT(v.speedKmh(), 10.0f) << "still climbing";
    EXPECT_EQ(v.wheelsOnGround(), 6);
}

TEST_F(VehicleTest, AStoppedRigStandsStillOnTheSlope) {
    Ground(10, -30);
    GameObject& truck = Truck({0, 6.0f, 0});
    GameObject& trailer = HitchedTrailer(truck);
    Seconds(2);
    Vec3 truckAt = truck.transform().position(), trailerAt = trailer.transform().position();
    Seconds(3);
    EXPECT_LT(Vec3::Distance(truck.transform().position(), truckAt), 0.01f);
    EXPECT_LT(Vec3::Distance(trailer.transform().position(), trailerAt), 0.01f);
}

// Rolling back down the slope, the brake stops the rig and holds it there; the throttle then pulls
// it away uphill without first rolling back.
TEST_F(VehicleTest, TheBrakeHoldsTheRigOnTheSlopeAndItStartsUphillWithoutRollingBack) {
    Ground(8, -30);
    GameObject& truck = Truck({0, 5.5f, 0});
    HitchedTrailer(truck);
    VehicleController& v = Controller(truck);
    VehicleInput::Set(-0.6f, 0, 0);
    Seconds(2.5f);
    ASSERT_LT(v.speedKmh(), -3.0f) << "backing down the slope";
    VehicleInput::Set(0, 0, 1);
    Seconds(3);
    const Vec3 heldAt = truck.transform().position();
    Seconds(3);
    EXPECT_LT(Vec3::Distance(truck.transform().position(), heldAt), 0.02f) << "held on the brake";
    VehicleInput::Set(1, 0, 0);
    float lowest = heldAt.z;
    for (int i = 0; i < 240; ++i) {
        engine.RunFrame();
        lowest = std::min(lowest, truck.transform().position().z);
    }
    EXPECT_GT(heldAt.z - lowest, -0.01f);
    EXPECT_LT(heldAt.z - lowest, 0.05f) << "no rolling back on the hill start";
    EXPECT_GT(truck.transform().position().z, heldAt.z + 1.0f) << "on its way up";
}

TEST_F(VehicleTest, TheNamedRequestHitchesTheTrailerWhichThenFollows) {
    Ground();
    GameObject& truck = Truck();
    GameObject& trailer = HitchedTrailer(truck);
    TrailerController& t = *trailer.GetComponent<TrailerController>();
    ASSERT_TRUE(t.hitched());
    EXPECT_EQ(Controller(truck).trailer(), &t);
    EXPECT_FALSE(trailer.FindChild("LegStand")->activeSelf()) << "the legs are up";
    VehicleInput::Set(1, 0.3f, 0);
    Seconds(4);
    Vec3 fifthWheel = truck.FindChild("Truck Attach Point")->transform().position();
    Vec3 kingpin = trailer.FindChild("Trailer Attach Point")->transform().position();
    EXPECT_LT(Vec3::Distance(fifthWheel, kingpin), 0.2f);
    EXPECT_GT(trailer.transform().position().z, -2.0f) << "it came along";
}

TEST_F(VehicleTest, AHitchAcrossTheYardIsRefused) {
    Ground();
    GameObject& truck = Truck();
    GameObject& trailer = SpawnTrailer(engine, {}, {0, 1.85f, -40}, 0);
    engine.RunFrame();
    EXPECT_TRUE(trailer.SendRequest("AttachTrailer", &truck)) << "the trailer answers the request";
    EXPECT_FALSE(trailer.GetComponent<TrailerController>()->hitched());
    ASSERT_FALSE(sink.lines.empty());
    EXPECT_NE(sink.lines.back().find("not hitched"), std::string::npos);
}

TEST_F(VehicleTest, ReversingUnderTheTrailerHitchesThroughTheAttachPoints) {
    Ground();
    Truck();
    GameObject& trailer = SpawnTrailer(engine, {}, {0, 1.85f, -12}, 0);
    std::vector<std::string> entered;
    trailer.FindChild("Trailer Attach Point")->GetComponent<TrailerAttachPoint>()->onAttachPointEntered =
        [&](TrailerAttachPoint& self, Collider& other) {
            entered.push_back(other.gameObject().name());
            self.HitchWith(other);
        };
    Seconds(1);
    VehicleInput::Set(-0.5f, 0, 0);
    Seconds(5);
    EXPECT_TRUE(trailer.GetComponent<TrailerController>()->hitched());
    // The kingpin met the fifth wheel once (and never its own trailer) and is switched off until
    // the trailer is let go.
    EXPECT_EQ(std::count(entered.begin(), entered.end(), "Truck Attach Point"), 1);
    EXPECT_EQ(std::count(entered.begin(), entered.end(), "Trailer"), 0);
    EXPECT_FALSE(trailer.FindChild("Trailer Attach Point")->GetComponent<BoxCollider>()->enabled());
}

TEST_F(VehicleTest, TeleportingTheTruckBringsItsTrailerAndCargoAlongAtRest) {
    Ground();
    GameObject& truck = Truck();
    GameObject& trailer = HitchedTrailer(truck);
    GameObject& crate = engine.CreateObject("Crate");
    crate.transform().SetPosition(trailer.transform().TransformPoint({0, kTrailerBedTop + 0.7f, 0}));
    crate.AddComponent<Rigidbody>().mass = 400;
    crate.AddComponent<BoxCollider>(Vec3{2, 1.4f, 4}, false);
    VehicleInput::Set(1, 0, 0);
    Seconds(3);
    VehicleInput::Set(0, 0, 0);
    TeleportObject(truck, {50, 1.3f, 60}, 90);
    EXPECT_TRUE(truck.GetComponent<Rigidbody>()->velocity == Vec3{});
    EXPECT_TRUE(trailer.GetComponent<TrailerController>()->hitched());
    EXPECT_NEAR(trailer.transform().rotation().EulerAngles().y, 90.0f, 0.5f) << "lined up behind";
    EXPECT_LT(trailer.transform().position().x, 45.0f);
    Vec3 onBed = trailer.transform().InverseTransformPoint(crate.transform().position());
    EXPECT_NEAR(onBed.y, kTrailerBedTop + 0.7f, 0.1f) << "the cargo is still on the bed";
    Seconds(2);
    EXPECT_NEAR(truck.transform().position().x, 50.0f, 0.3f);
    EXPECT_NEAR(Controller(truck).speedKmh(), 0.0f, 0.5f);
    EXPECT_GT(crate.transform().position().y, 1.5f) << "and stays there";
}

TEST_F(VehicleTest, ATeleportIntoTheGroundStandsTheTruckOnItInstead) {
    Ground(10, -30);
    GameObject& truck = Truck();
    engine.RunFrame();
    TeleportObject(truck, {0, -5, 40}, 0);
    float ground = std::tan(10 * kDegToRad) * 70;
    EXPECT_GT(truck.transform().position().y, ground + 0.5f);
    Seconds(2);
    Vec3 at = truck.transform().position();
    EXPECT_NEAR(at.z, 40.0f, 0.5f);
    EXPECT_NEAR(at.y, std::tan(10 * kDegToRad) * (at.z + 30), kTruckRideHeight + 0.2f)
        << "standing on its wheels";
    EXPECT_EQ(Controller(truck).wheelsOnGround(), 6);
    TeleportObject(truck, {0, ground + 20, 40}, 0);
    EXPECT_NEAR(truck.transform().position().y, ground + 20, 1e-3f)
        << "above the ground, exactly where asked";
}

TEST_F(VehicleTest, TeleportingAHitchedTrailerAloneLetsItGo) {
    Ground();
    GameObject& truck = Truck();
    GameObject& trailer = HitchedTrailer(truck);
    TeleportObject(trailer, {30, 1.85f, 30}, 0);
    EXPECT_FALSE(trailer.GetComponent<TrailerController>()->hitched());
    EXPECT_EQ(Controller(truck).trailer(), nullptr);
    EXPECT_TRUE(trailer.FindChild("Trailer Attach Point")->GetComponent<BoxCollider>()->enabled());
    Seconds(2);
    EXPECT_NEAR(trailer.transform().position().x, 30.0f, 0.05f) << "parked on its legs and brakes";
    EXPECT_GT(trailer.transform().position().y, 1.5f);
}

TEST_F(VehicleTest, ThePlayerVehicleIsTheFirstLivePlayerControlledTruck) {
    EXPECT_EQ(ActivePlayerVehicle(engine), nullptr);
    TruckRigSpec other;
    other.playerControlled = false;
    other.name = "Traffic";
    SpawnTruck(engine, other, {20, 1.3f, 0});
    EXPECT_EQ(ActivePlayerVehicle(engine), nullptr);
    GameObject& truck = Truck();
    EXPECT_EQ(ActivePlayerVehicle(engine), &Controller(truck));
    truck.SetActive(false);
    EXPECT_EQ(ActivePlayerVehicle(engine), nullptr);
}

TEST_F(VehicleTest, HeldInputsStartAtTheNextFrameAndSettingsLastTheRun) {
    VehicleInput::Set(0.5f, -2, 7);
    EXPECT_EQ(VehicleInput::Held().throttle, 0.0f);
    engine.RunFrame();
    VehicleControls held = VehicleInput::Held();
    EXPECT_EQ(held.throttle, 0.5f);
    EXPECT_EQ(held.steer, -1.0f) << "clamped";
    EXPECT_EQ(held.brake, 1.0f);
    VehicleSettings::SetSteering(SteeringMethod::Joystick);
    EXPECT_EQ(SteeringMethodName(VehicleSettings::steering()), "joystick");
    Engine next;
    auto again = InstallPhysics(next);
    EXPECT_EQ(VehicleSettings::steering(), SteeringMethod::Buttons) << "a new run starts on buttons";
    EXPECT_EQ(VehicleInput::Held().throttle, 0.0f);
}

}  // namespace
