// The level camera's geometry: the truck and a nearby trailer stay in the picture while reversing,
// the view never swings round by itself, the eye stays out of the rig, the ground and the scenery,
// and a hitched rig is seen from higher and further back.
#include "level/camera_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace hg;

namespace {

const Lens kLens{};

// A truck facing +Z at the origin and a loose trailer facing the same way, its nose `gap` metres
// behind the truck's fifth wheel, turned by `trailerYaw` degrees.
RigState Rig(float gap, float trailerYaw = 0, float truckYaw = 0) {
    RigState r;
    r.truckRotation = Quat::Euler(0, truckYaw, 0);
    r.truckPosition = {0, 1.3f, 0};
    r.hasTrailer = true;
    r.trailerLength = 10;
    r.trailerRotation = Quat::Euler(0, trailerYaw, 0);
    const Vec3 nose = r.truckPosition + r.truckRotation * Vec3{0, 0, -1.6f - gap};
    r.trailerPosition = nose - r.trailerRotation * Vec3{0, 0, 4.0f};
    r.trailerPosition.y = 1.8f;
    return r;
}

// Follows the wanted aim for a few seconds of frames, as the level's camera does.
CameraMotion Settled(CameraView view, const RigState& rig, float seconds = 4) {
    CameraMotion m;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
        m.Update(WantedAim(view, rig, kLens), view, 1 / 60.0f);
    return m;
}

bool Shows(const CameraAim& aim, Vec3 point) {
    return InPicture(aim.Eye(), aim, kLens, point);
}

TEST(CameraView, ReversingOntoATrailerKeepsBothInTheMiddleOfThePictureDownToTheHitch) {
    for (float gap : {20.0f, 10.0f, 3.0f, 0.2f})
        for (CameraView view : {CameraView::Chase, CameraView::HighChase, CameraView::TopDown}) {
            const RigState rig = Rig(gap, 8);
            const CameraAim aim = Settled(view, rig).aim();
            const Vec3 nose = rig.trailerPosition + rig.trailerRotation * Vec3{0, 0, 5};
            const Vec3 rear = rig.trailerPosition - rig.trailerRotation * Vec3{0, 0, 5};
            EXPECT_TRUE(Shows(aim, rig.truckPosition))
                << "gap " << gap << ", view " << static_cast<int>(view);
            EXPECT_TRUE(Shows(aim, nose)) << "gap " << gap << ", view " << static_cast<int>(view);
            EXPECT_TRUE(Shows(aim, rear)) << "gap " << gap << ", view " << static_cast<int>(view);
            // The middle of the picture holds both, so the side panel and the map cover neither.
            EXPECT_TRUE(InPicture(aim.Eye(), aim, kLens, nose, 0.7f));
            EXPECT_TRUE(InPicture(aim.Eye(), aim, kLens, rig.truckPosition, 0.7f));
        }
}

TEST(CameraView, NeverSwingsRoundWhileTheTruckBacksUpToItsTrailer) {
    // Backing from 25 m to the kingpin, braking on the way: the view keeps looking along the truck.
    CameraMotion m;
    for (int i = 0; i <= 600; ++i) {
        const float gap = 25.0f - 25.0f * static_cast<float>(i) / 600.0f;
        const RigState rig = Rig(gap, 10);
        m.Update(WantedAim(CameraView::Chase, rig, kLens), CameraView::Chase, 1 / 60.0f);
        ASSERT_LT(std::fabs(m.aim().yawDeg), 1.0f) << "gap " << gap;
    }
}

TEST(CameraView, TurnsTheShortWayRoundWithTheTruck) {
    CameraMotion m;
    m.Update(WantedAim(CameraView::Chase, Rig(60, 0, 170), kLens), CameraView::Chase, 1 / 60.0f);
    for (int i = 0; i < 60; ++i) {
        m.Update(WantedAim(CameraView::Chase, Rig(60, 0, -170), kLens), CameraView::Chase, 1 / 60.0f);
        const float yaw = m.aim().yawDeg;
        ASSERT_TRUE(yaw >= 169.0f || yaw <= -169.0f) << "through 180, not through 0: " << yaw;
    }
}

TEST(CameraView, TheEyeIsNeverInsideTheTruckOrTheTrailer) {
    std::vector<SolidBox> none;
    for (CameraView view : {CameraView::Chase, CameraView::HighChase, CameraView::TopDown}) {
        for (float gap : {-3.0f, 0.0f, 1.0f, 4.0f, 10.0f, 30.0f}) {
            for (float trailerYaw : {-90.0f, -45.0f, 0.0f, 30.0f, 90.0f, 180.0f}) {
                const RigState rig = Rig(gap, trailerYaw);
                CameraMotion m = Settled(view, rig, 2);
                const CameraAim& aim = m.aim();
                const Vec3 eye = ClearEye(aim.look, aim.Eye(), {}, none, {TruckBox(rig), TrailerBox(rig)});
                EXPECT_FALSE(TruckBox(rig).Contains(eye)) << gap << " " << trailerYaw;
                EXPECT_FALSE(TrailerBox(rig).Contains(eye)) << gap << " " << trailerYaw;
            }
        }
    }
    // Even an eye put right into the trailer comes out above it.
    const RigState rig = Rig(2);
    const Vec3 eye =
        ClearEye(rig.truckPosition, rig.trailerPosition, {}, none, {TruckBox(rig), TrailerBox(rig)});
    EXPECT_FALSE(TrailerBox(rig).Contains(eye));
    EXPECT_GT(eye.y, rig.trailerPosition.y + 2);
}

TEST(CameraView, AHitchedRigIsSeenFromHigherAndFurtherBackWithTheRoadAhead) {
    RigState loose = Rig(60);
    loose.hasTrailer = false;
    RigState hitched = Rig(0);
    hitched.hitched = true;
    const CameraAim alone = Settled(CameraView::Chase, loose).aim();
    const CameraAim towing = Settled(CameraView::Chase, hitched).aim();
    EXPECT_GT(towing.Eye().y, alone.Eye().y + 2);
    EXPECT_GT(towing.distance, alone.distance);
    // The road 20 m ahead of the cab shows, and the eye is higher than any cargo at the trailer's rear.
    EXPECT_TRUE(Shows(towing, {0, 0, 23}));
    EXPECT_GT(towing.Eye().y, 8.0f);
}

TEST(CameraView, TheTopDownViewLooksDownWithTheTruckPointingUpThePicture) {
    const CameraAim aim = Settled(CameraView::TopDown, Rig(60, 0, 90)).aim();
    const Vec3 dir = aim.ViewDirection();
    EXPECT_LT(dir.y, -0.99f);
    EXPECT_NEAR(aim.yawDeg, 90, 0.5f);
}

TEST(CameraView, TheCabViewSitsAboveTheCabLookingAhead) {
    const RigState rig = Rig(60);
    const CameraAim aim = Settled(CameraView::Cab, rig).aim();
    const Vec3 eye = aim.Eye();
    EXPECT_GT(eye.z, 1.0f);
    EXPECT_GT(eye.y, rig.truckPosition.y + 1.2f);
    EXPECT_FALSE(TruckBox(rig).Contains(eye));
    EXPECT_GT(aim.ViewDirection().z, 0.9f);
}

TEST(CameraView, TheLineOfSightClearsAHillAndScenery) {
    const Vec3 look{0, 2, 0}, eye{0, 6, -20};
    // A ridge 10 m behind the look point, 8 m high.
    auto ridge = [](float, float z) { return std::fabs(z + 10) < 2 ? 8.0f : 0.0f; };
    const Vec3 over = ClearEye(look, eye, ridge, {}, {});
    for (int i = 1; i <= 20; ++i) {
        const Vec3 p = Vec3::Lerp(look, over, static_cast<float>(i) / 20.0f);
        ASSERT_GT(p.y, ridge(p.x, p.z)) << "the line of sight goes through the ridge at z " << p.z;
    }
    // A house between the rig and the eye: the eye comes in front of it.
    const SolidBox house{{0, 3, -12}, Quat::Identity(), {4, 3, 2}};
    const Vec3 inFront = ClearEye(look, eye, {}, {house}, {});
    EXPECT_GT(inFront.z, -10.0f);
    EXPECT_LT(house.FirstHit(look, inFront), 0.0f) << "nothing in the way any more";
    // Or the eye rises over it at the same distance.
    const float up = RiseOver(look, eye, {house}, 0.5f);
    EXPECT_GT(up, 0.0f);
    EXPECT_LT(house.FirstHit(look, eye + Vec3{0, up, 0}), 0.0f) << "the line of sight passes over the roof";
    EXPECT_EQ(RiseOver(look, eye + Vec3{12, 0, 0}, {house}, 0.5f), 0.0f) << "nothing in the way beside it";
}

TEST(CameraView, AnEyeLiftedOverTheRigIntoATreeRisesOutOfItToo) {
    const RigState rig = Rig(1);
    // A crown hanging just over the trailer, and an eye put into the trailer below it.
    const SolidBox crown{rig.trailerPosition + Vec3{0, 4.5f, 0}, Quat::Identity(), {2.5f, 1.5f, 2.5f}};
    const Vec3 eye = ClearEye(rig.truckPosition + Vec3{0, 0, 3}, rig.trailerPosition, {}, {crown},
                              {TruckBox(rig), TrailerBox(rig)});
    EXPECT_FALSE(TrailerBox(rig).Contains(eye));
    EXPECT_FALSE(crown.Contains(eye));
}

struct FollowCase {
    float speedKmh;
    bool reverseHeld;
    bool calm;
};

class ParkingInReverseCases : public testing::TestWithParam<FollowCase> {};

TEST_P(ParkingInReverseCases, OnlyReversingAtParkingSpeedOrWaitingToIsCalm) {
    RigState rig = Rig(60);
    rig.speedKmh = GetParam().speedKmh;
    rig.reverseHeld = GetParam().reverseHeld;
    EXPECT_EQ(ParkingInReverse(rig), GetParam().calm);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ParkingInReverseCases,
                         testing::Values(FollowCase{-6, true, true}, FollowCase{-6, false, true},
                                         FollowCase{-14, true, true}, FollowCase{-17, true, false},
                                         FollowCase{0, true, true}, FollowCase{0, false, false},
                                         FollowCase{8, true, false}, FollowCase{40, false, false}));

TEST(CameraView, ReversingHitchedTheViewFollowsTheRigsMiddleAndForwardsTheTruck) {
    RigState rig = Rig(0, -40, 20);
    rig.hitched = true;
    rig.speedKmh = -5;
    EXPECT_NEAR(FollowedHeadingDeg(rig), -10, 0.01f);
    rig.speedKmh = 20;
    EXPECT_NEAR(FollowedHeadingDeg(rig), 20, 0.01f);
    // Across the back of the compass the middle is the short way round.
    rig = Rig(0, 170, -170);
    rig.hitched = true;
    rig.speedKmh = -5;
    EXPECT_NEAR(std::fabs(FollowedHeadingDeg(rig)), 180, 0.01f);
}

struct LineUpCase {
    float gap;       // metres from the truck's rear to the trailer's nose
    float truckYaw;  // the trailer faces 10 degrees
    float speedKmh;
    float followed;  // the heading the view follows
};

class LiningUpToHitch : public testing::TestWithParam<LineUpCase> {};

// Lining up to hitch the view looks along the standing trailer, so the picture holds still while the
// truck turns in it; far off, driving by, or facing the trailer it looks along the truck.
TEST_P(LiningUpToHitch, TheViewLooksAlongTheTrailer) {
    const LineUpCase c = GetParam();
    RigState rig = Rig(c.gap, 10, c.truckYaw);
    rig.speedKmh = c.speedKmh;
    EXPECT_NEAR(FollowedHeadingDeg(rig), c.followed, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Approaches, LiningUpToHitch,
                         testing::Values(LineUpCase{8, 30, -5, 10}, LineUpCase{8, -20, 0, 10},
                                         LineUpCase{15, 40, 3, 10}, LineUpCase{40, 30, -5, 30},
                                         LineUpCase{8, 30, 25, 30}, LineUpCase{8, 150, -5, 150}));

TEST(CameraView, TheCalmHeadingTurnsSlowlyWithoutOvershootAndTheBriskOneKeepsUp) {
    HeadingFollower calm, brisk;
    calm.Update(0, true, 1 / 60.0f);
    brisk.Update(0, false, 1 / 60.0f);
    float last = 0;
    for (int i = 1; i <= 60 * 20; ++i) {
        const float h = calm.Update(100, true, 1 / 60.0f);
        ASSERT_LE(h - last, kCalmTurnDegPerSecond / 60.0f + 1e-4f) << "frame " << i;
        ASSERT_GE(h, last) << "it never turns back";
        ASSERT_LE(h, 100.0f);
        last = h;
        if (i == 60) {
            EXPECT_LE(h, 18.1f) << "a second in, less than a fifth of the way";
        }
    }
    EXPECT_NEAR(last, 100, 1.0f) << "it gets there in the end";
    for (int i = 0; i < 70; ++i) brisk.Update(100, false, 1 / 60.0f);
    EXPECT_NEAR(brisk.headingDeg(), 100, 0.01f);
    // The short way round, and straight to a heading when told.
    brisk.Update(-170, false, 1 / 60.0f);
    EXPECT_GT(brisk.headingDeg(), 100);
    brisk.Snap(-30);
    EXPECT_EQ(brisk.headingDeg(), -30);
}

TEST(CameraView, TheCameraButtonCyclesTheFourViewsAndUnknownNumbersReadAsChase) {
    CameraView v = CameraView::Chase;
    const CameraView order[] = {CameraView::HighChase, CameraView::TopDown, CameraView::Cab,
                                CameraView::Chase};
    for (CameraView next : order) EXPECT_EQ(v = NextCameraView(v), next);
    EXPECT_EQ(CameraViewFromIndex(2), CameraView::TopDown);
    EXPECT_EQ(CameraViewFromIndex(-1), CameraView::Chase);
    EXPECT_EQ(CameraViewFromIndex(9), CameraView::Chase);
}

TEST(CameraView, AShakeFadesOutWithinItsTime) {
    CameraMotion m;
    m.Update(WantedAim(CameraView::Chase, Rig(60), kLens), CameraView::Chase, 1 / 60.0f);
    m.Shake(0.6f);
    m.Update(WantedAim(CameraView::Chase, Rig(60), kLens), CameraView::Chase, 1 / 60.0f);
    EXPECT_GT(Vec3::Magnitude(m.ShakeOffset()), 0.0f);
    for (int i = 0; i < 40; ++i)
        m.Update(WantedAim(CameraView::Chase, Rig(60), kLens), CameraView::Chase, 1 / 60.0f);
    EXPECT_EQ(Vec3::Magnitude(m.ShakeOffset()), 0.0f);
}

}  // namespace
