#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "level/cargo_watch.h"
#include "level/level_fixture.h"
#include "level/wheel_indicator.h"
#include "platform/physics/rig_builder.h"
#include "platform/scene/visual.h"

using namespace hg;
using namespace hg::test;

namespace {

float Heading(const GameObject& o) {
    Vec3 f = o.transform().forward();
    return std::atan2(f.x, f.z) * kRadToDeg;
}

// Level 1's truck on the straight road from its start, as a player would drive it.
class Handling : public testing::Test {
  protected:
    LevelScreen screen{{1}};
    GameObject& truck = *screen.engine().FindWithTag("PlayerTractor");
    GameObject& trailer = *screen.engine().FindWithTag("Trailer");

    void SetUp() override { screen.Frames(60); }
    VehicleController& vehicle() { return screen.Vehicle(); }
    float Seconds(float s) { return std::lround(s * 60); }

    // Holds the truck near `kmh` with the throttle, steering as told, for `frames`.
    void Cruise(float kmh, float steer, int frames) {
        for (int i = 0; i < frames; ++i) {
            float error = kmh - vehicle().speedKmh();
            VehicleInput::Set(std::clamp(0.15f + error * 0.2f, 0.0f, 1.0f), steer, 0);
            screen.Frames(1);
        }
    }
    void HitchWithItsLoad() {
        PlaceTrailerBehind(truck, trailer);
        screen.Frames(2);
        ASSERT_TRUE(trailer.GetComponent<TrailerController>()->Attach(vehicle()));
        // Past the hitch's settle, so the load's place is taken where it rests.
        screen.Frames(static_cast<int>(CargoWatch::kHitchSettle * 60) + 30);
    }
    std::string Warning() { return screen.Find("CargoWarning").GetComponent<Text>()->text; }
    // Full reverse until the kingpin is caught (or 15 s pass).
    bool BackOnFullReverse() {
        TrailerController& hitch = *trailer.GetComponent<TrailerController>();
        for (int frame = 0; frame < 900 && !hitch.hitched(); ++frame) {
            VehicleInput::Set(-1, 0, 0);
            screen.Frames(1);
        }
        return hitch.hitched();
    }
    // Whether the load's warning showed over the next `frames`, the reverse held for the first `held`.
    bool WarnedWithin(int frames, int held = 0) {
        bool warned = false;
        for (int i = 0; i < frames; ++i) {
            VehicleInput::Set(i < held ? -1.0f : 0.0f, 0, 0);
            screen.Frames(1);
            warned = warned || Warning() != "";
        }
        return warned;
    }
    // Where the load sits on the trailer's bed.
    Vec3 LoadOnBed() {
        GameObject& load = screen.Find("Levels/Cargo");
        return trailer.transform().InverseTransformPoint(load.transform().position());
    }
};

TEST_F(Handling, ReleasedAfterThreeSecondsOfFullThrottleTheTruckRestsWithinTwelveMetres) {
    VehicleInput::Set(1, 0, 0);
    screen.Frames(180);
    EXPECT_GT(vehicle().speedKmh(), 15.0f) << "it got going";
    const Vec3 releasedAt = truck.transform().position();
    VehicleInput::Set(0, 0, 0);
    screen.Frames(360);
    EXPECT_NEAR(vehicle().speedKmh(), 0.0f, 0.1f);
    EXPECT_LT(Vec3::Distance(truck.transform().position(), releasedAt), 12.0f);
}

TEST_F(Handling, HalfASecondOfFullSteeringAtWalkingPaceTurnsTheTruckALittleAndTheWheelsComeBack) {
    Cruise(5, 0, 360);
    ASSERT_NEAR(vehicle().speedKmh(), 5.0f, 0.6f);
    const float before = Heading(truck);
    Cruise(5, 1, 30);
    EXPECT_GT(vehicle().steeringDegrees(), 10.0f) << "the wheels turned";
    int back = 0;
    while (std::fabs(vehicle().steeringDegrees()) > 0.01f && back < 120) {
        Cruise(5, 0, 1);
        ++back;
    }
    EXPECT_LE(back, 60) << "back at the centre within a second of the release";
    Cruise(5, 0, 60);
    const float turned = std::fabs(Heading(truck) - before);
    EXPECT_GT(turned, 1.0f);
    EXPECT_LE(turned, 10.0f);
}

// The faster the truck goes, the slower the wheels turn and the less they may turn.
TEST_F(Handling, TheWheelsTurnSlowerAndLessAtSpeed) {
    auto wheelsAfterAFifth = [&](float kmh) {
        Cruise(kmh, 0, 600);
        Cruise(kmh, 1, 12);
        float angle = vehicle().steeringDegrees();
        Cruise(kmh, 0, 90);
        return angle;
    };
    const float slow = wheelsAfterAFifth(5), fast = wheelsAfterAFifth(40);
    EXPECT_GT(slow, 10.0f);
    EXPECT_LT(fast, slow * 0.6f);
    Cruise(40, 1, 120);
    EXPECT_LT(vehicle().steeringDegrees(), 20.0f) << "little lock at road speed";
}

TEST_F(Handling, TheLoadedRigReleasedAtParkingSpeedRestsWithinAFewMetres) {
    HitchWithItsLoad();
    Cruise(10, 0, 600);
    ASSERT_NEAR(vehicle().speedKmh(), 10.0f, 1.0f);
    const Vec3 releasedAt = truck.transform().position();
    VehicleInput::Set(0, 0, 0);
    screen.Frames(300);
    EXPECT_NEAR(vehicle().speedKmh(), 0.0f, 0.1f);
    EXPECT_LT(Vec3::Distance(truck.transform().position(), releasedAt), 4.0f);
}

TEST_F(Handling, TheFullBrakeStopsTheLoadedRigAtParkingSpeedWithoutSlidingTheLoad) {
    HitchWithItsLoad();
    Cruise(15, 0, 600);
    ASSERT_NEAR(vehicle().speedKmh(), 15.0f, 1.0f);
    const Vec3 loadBefore = LoadOnBed();
    VehicleInput::Set(0, 0, 1);
    screen.Frames(240);
    EXPECT_NEAR(vehicle().speedKmh(), 0.0f, 0.1f);
    EXPECT_LT(Vec3::Distance(LoadOnBed(), loadBefore), 0.1f) << "the load stayed where it was";
    EXPECT_FALSE(screen.ui().OverPanel->activeSelf());
    EXPECT_EQ(Warning(), "") << "no slide, no warning";
}

// Ordinary driving, off and back to rest again and again, leaves the load where it was loaded.
TEST_F(Handling, TheLoadHoldsOnTheDeckThroughRepeatedStartsAndStops) {
    HitchWithItsLoad();
    const Vec3 loaded = LoadOnBed();
    for (int i = 0; i < 4; ++i) {
        Cruise(30, 0, 300);
        VehicleInput::Set(0, 0, i % 2);
        screen.Frames(300);
    }
    EXPECT_LT(Vec3::Distance(LoadOnBed(), loaded), 0.1f);
    EXPECT_EQ(Warning(), "");
}

// Backing onto the trailer jolts it as the kingpin drops into the fifth wheel: the load rocks for a
// moment but does not slide, so nothing warns the driver.
struct BackOn {
    float metres;   // how far ahead of the kingpin the fifth wheel starts
    float offLine;  // how far the straight way back passes beside the kingpin
    float yaw;      // the truck's turn from the trailer's line (degrees)
};

class BackingOn : public Handling, public testing::WithParamInterface<BackOn> {};

TEST_P(BackingOn, BackingOntoTheTrailerDoesNotCallItASlide) {
    const BackOn c = GetParam();
    const float trailerYaw = trailer.transform().rotation().EulerAngles().y;
    const Vec3 kingpin = screen.Find("Trailer/Trailer Attach Point").transform().position();
    TeleportObject(truck, truck.transform().position(), trailerYaw + c.yaw);
    screen.Frames(1);
    const Vec3 fifth = screen.Find("PlayerTractor/Truck Attach Point").transform().position();
    const Vec3 start =
        kingpin + trailer.transform().right() * c.offLine + truck.transform().forward() * c.metres;
    TeleportObject(truck, truck.transform().position() + (start - fifth) + Vec3{0, 0.3f, 0},
                   trailerYaw + c.yaw);
    screen.Frames(60);
    ASSERT_TRUE(BackOnFullReverse());
    EXPECT_FALSE(WarnedWithin(180));
    EXPECT_LT(screen.Find("Levels/Cargo").GetComponent<CargoWatch>()->slid(), 0.05f)
        << "settled where it rests";
}

// Straight on from a truck length away and from far off at the speed a long reverse builds up, and
// at a slant, where the kingpin snaps the trailer round and the load rocks for most of a second.
INSTANTIATE_TEST_SUITE_P(FromAfar, BackingOn,
                         testing::Values(BackOn{4, 0, 0}, BackOn{12, 0, 0}, BackOn{24, 0, 0},
                                         BackOn{15, 1.2f, 30}, BackOn{25, 1.3f, 0}, BackOn{25, -1.3f, 0},
                                         BackOn{15, -1.2f, -30}));

// Backed onto at full reverse (17 km/h) with the kingpin 1.4 m to the side, at the edge of the catch:
// the kingpin snaps the trailer round and the load shifts a hand's width over the next second, then
// rests. That is the hitch's jolt, not a load coming loose.
TEST_F(Handling, AHardHitchAtTheEdgeOfTheCatchDoesNotCallItASlide) {
    TeleportObject(truck, {-61.0f, truck.transform().position().y + 0.3f, -52.0f}, 0);
    screen.Frames(30);
    ASSERT_TRUE(BackOnFullReverse());
    EXPECT_LT(vehicle().speedKmh(), -12.0f) << "backed on hard";
    EXPECT_FALSE(WarnedWithin(150, 60));
}

// A load shoved along the bed warns the driver: the warning flashes while it slides and the load
// stays as red as far as it slid.
TEST_F(Handling, ASlidingLoadTurnsRedAndTheDriverIsWarned) {
    HitchWithItsLoad();
    GameObject& load = screen.Find("Levels/Cargo");
    const Color loaded = load.GetComponent<Visual>()->color;
    EXPECT_EQ(Warning(), "");
    load.GetComponent<Rigidbody>()->velocity = trailer.transform().rotation() * Vec3{1.6f, 0, 0};
    // The shove reaches the load a step later; two steps on it has slid a few centimetres.
    screen.Frames(4);
    EXPECT_EQ(Warning(), "CARGO SLIDING");
    EXPECT_GT(load.GetComponent<Visual>()->color.r, 0.85f);
    screen.Frames(150);
    EXPECT_EQ(Warning(), "") << "gone a moment after the load came to rest";
    const Color now = load.GetComponent<Visual>()->color;
    EXPECT_GT(now.r - now.g, loaded.r - loaded.g) << "still reddened by how far it slid";
    EXPECT_FALSE(screen.ui().OverPanel->activeSelf()) << "still on the bed";
}

TEST_F(Handling, TheWheelIndicatorTurnsWithTheWheelsAndSaysHowFar) {
    GameObject& right = screen.Find("WheelIndicator/FrontWheelRight");
    Text& words = *screen.Find("WheelIndicator/WheelAngle").GetComponent<Text>();
    EXPECT_EQ(words.text, "STRAIGHT");
    Cruise(5, 1, 40);
    const float degrees = vehicle().steeringDegrees();
    ASSERT_GT(degrees, 10.0f);
    EXPECT_EQ(words.text, "RIGHT " + std::to_string(std::lround(degrees)));
    EXPECT_NEAR(std::fabs(right.transform().localRotation().EulerAngles().z - 360), degrees, 0.5f)
        << "tipped clockwise";
    Cruise(5, 0, 60);
    EXPECT_EQ(words.text, "STRAIGHT");
    EXPECT_EQ(WheelAngleWords(-7.4f), "LEFT 7");
}

}  // namespace
