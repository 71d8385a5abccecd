#include "level/aids/rig_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "level/level_fixture.h"
#include "platform/physics/rig_builder.h"

using namespace hg;
using namespace hg::test;

namespace {

float DistanceToPath(Vec2 p, const std::vector<Vec2>& path) {
    float best = 1e9f;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        Vec2 a = path[i], b = path[i + 1];
        float dx = b.x - a.x, dz = b.y - a.y, len2 = dx * dx + dz * dz;
        float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dz) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, std::hypot(a.x + dx * t - p.x, a.y + dz * t - p.y));
    }
    return best;
}

float Gap(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Level 1's truck and its trailer hitched, out on the long straight of the road, facing along it.
class RigOnTheRoad : public testing::Test {
  protected:
    LevelScreen screen{{1}};
    GameObject& truck = *screen.engine().FindWithTag("PlayerTractor");
    GameObject& trailer = *screen.engine().FindWithTag("Trailer");
    RigGeometry geometry;

    void SetUp() override {
        // The load stays at the yard: a rig hitched at a sharp angle again and again would shake it off.
        screen.Find("Levels/Cargo").SetActive(false);
        screen.Frames(30);
        LineUp();
        PlaceTrailerBehind(truck, trailer);
        screen.Frames(2);
        ASSERT_TRUE(trailer.GetComponent<TrailerController>()->Attach(screen.Vehicle()));
        screen.Frames(60);
        geometry = GeometryOf(truck, trailer);
    }
    void TearDown() override { VehicleInput::Reset(); }

    // The truck on the straight at rest, a hitched trailer lined up behind it.
    void LineUp() {
        VehicleInput::Set(0, 0, 1);
        TeleportObject(truck, {-64.6f, truck.transform().position().y + 0.3f, -40.0f}, 0);
        screen.Frames(60);
    }

    // Holds the wheels at `steer` while standing on the brake, until they have turned.
    void TurnWheelsStanding(float steer) {
        VehicleInput::Set(0, steer, 1);
        screen.Frames(90);
    }
    // Reverses at walking pace with the steering held, one frame.
    void ReverseAFrame(float steer) {
        const float error = -4.0f - screen.Vehicle().speedKmh();
        VehicleInput::Set(std::clamp(-0.2f + error * 0.15f, -1.0f, 0.0f), steer, 0);
        screen.Frames(1);
    }
    // Hitches the trailer at `degrees` to the truck (positive: the truck turned right of it).
    void HitchAtAngle(float degrees) {
        auto& tc = *trailer.GetComponent<TrailerController>();
        if (tc.hitched()) tc.Detach();
        LineUp();
        PlaceTrailerBehind(truck, trailer);
        screen.Frames(1);
        const Vec3 kingpin = trailer.FindChild("Trailer Attach Point")->transform().position();
        const Vec3 local = trailer.FindChild("Trailer Attach Point")->transform().localPosition();
        const Quat turned = Quat::Euler(0, -degrees, 0);
        TeleportObject(trailer, kingpin - turned * local, -degrees);
        screen.Frames(1);
        ASSERT_TRUE(tc.Attach(screen.Vehicle()));
    }
    // Reverses at full lock against the fold: whether the hitch angle comes down over the second and
    // third metre (the first one gets the rig rolling).
    bool Straightens(float degrees) {
        HitchAtAngle(degrees);
        const float steer = degrees > 0 ? 1.0f : -1.0f;
        TurnWheelsStanding(steer);
        const Vec3 from = truck.transform().position();
        auto reverseTo = [&](float metres) {
            for (int frame = 0;
                 frame < 60 * 20 && Vec3::Distance(truck.transform().position(), from) < metres; ++frame)
                ReverseAFrame(steer);
            return PoseOf(geometry, truck, trailer).hitchAngle() * steer;
        };
        const float rolling = reverseTo(1.0f);
        return reverseTo(3.0f) < rolling;
    }
    float Steer() { return screen.Vehicle().steeringDegrees() * kDegToRad; }
    Vec2 TrailerAxleNow() { return PointAlong(trailer, geometry.trailerAxleZ); }
};

}  // namespace

TEST_F(RigOnTheRoad, TheGeometryIsReadFromTheRigAsBuilt) {
    EXPECT_NEAR(geometry.wheelbase, 4.3f, 0.01f);
    EXPECT_NEAR(geometry.hitchOffset, -0.3f, 0.01f);
    EXPECT_GT(geometry.trailerBase, 3.0f);
    EXPECT_NEAR(PoseOf(geometry, truck, trailer).hitchAngle(), 0.0f, 0.02f) << "hitched in line";
}

// A fixed reversing manoeuvre: the predicted path of the trailer's rear axle against the path the
// simulated trailer then takes, over 10 m of reversing at the same steering.
TEST_F(RigOnTheRoad, ThePredictedPathFollowsTheSimulatedTrailerWhileReversing) {
    for (float steer : {0.25f, -0.4f}) {
        LineUp();
        TurnWheelsStanding(steer);
        const std::vector<Vec2> predicted =
            PredictTrailerAxle(geometry, PoseOf(geometry, truck, trailer), Steer(), -1, 12.0f);
        Vec2 start = TrailerAxleNow(), last = start;
        float travelled = 0, errorSum = 0;
        int samples = 0;
        for (int frame = 0; frame < 60 * 30 && travelled < 10.0f; ++frame) {
            ReverseAFrame(steer);
            Vec2 now = TrailerAxleNow();
            travelled += Gap(now, last);
            last = now;
            errorSum += DistanceToPath(now, predicted), ++samples;
        }
        ASSERT_GE(travelled, 10.0f) << "the rig reversed its 10 m";
        EXPECT_LT(errorSum / static_cast<float>(samples), 0.3f) << "steer " << steer;
        EXPECT_GT(Gap(start, last), 5.0f);
    }
}

// Below the model's jackknife angle full lock brings the trailer back in line; beyond it, it cannot.
TEST_F(RigOnTheRoad, TheJackknifeAngleOfTheModelIsWhereTheSimulatedRigNoLongerStraightens) {
    const auto limit = JackknifeAngle(geometry, screen.Vehicle().maxSteerDegrees * kDegToRad);
    ASSERT_TRUE(limit.has_value()) << "the short trailer can fold past saving";
    float lo = 10, hi = 95;
    ASSERT_TRUE(Straightens(lo));
    ASSERT_FALSE(Straightens(hi));
    while (hi - lo > 0.5f) {
        const float mid = 0.5f * (lo + hi);
        (Straightens(mid) ? lo : hi) = mid;
    }
    EXPECT_NEAR(0.5f * (lo + hi), *limit * kRadToDeg, 2.0f);
    EXPECT_EQ(Straightens(-(lo - 3)), true) << "the same to the other side";
    EXPECT_EQ(Straightens(-(hi + 3)), false);
}

TEST(RigModel, ALongTrailerBehindAFullLockCanAlwaysBeStraightened) {
    RigGeometry g;
    g.trailerBase = 9.0f;
    EXPECT_FALSE(JackknifeAngle(g, 35 * kDegToRad).has_value());
    g.trailerBase = 4.95f;
    const float phi = *JackknifeAngle(g, 35 * kDegToRad);
    EXPECT_NEAR(HoldingSteer(g, phi), 35 * kDegToRad, 1e-3f) << "full lock holds the rig there";
    EXPECT_NEAR(HitchAngleRate(g, phi, 35 * kDegToRad, -1), 0.0f, 1e-4f);
    EXPECT_LT(HitchAngleRate(g, phi - 0.1f, 35 * kDegToRad, -1), 0.0f) << "inside it, the fold comes down";
}
