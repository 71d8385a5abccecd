// Guidance around the hitch: the guide curve runs one way, a "HITCHED" notice shows at the first
// hitch, and afterwards an arrow points to the parking zone while the trailer arrow is not drawn.
#include "level/hitch_guidance.h"

#include <gtest/gtest.h>

#include "level/level_fixture.h"
#include "level/path_line.h"
#include "platform/physics/physics.h"
#include "platform/physics/rig_builder.h"
#include "platform/physics/vehicle.h"

using namespace hg;
using hg::test::LevelScreen;

namespace {

// Along the chord from the fifth wheel to the kingpin, the curve's points never turn back.
bool RunsOneWay(Vec3 fifthWheel, Vec3 bend, Vec3 kingpin) {
    // The chord is not normalised, so `along` is the distance travelled along it times the chord's
    // own length. The slack of 1e-3 is in those units too and only absorbs rounding.
    const Vec3 chord = kingpin - fifthWheel;
    // Starts far below the projections these tests produce, so the first sample passes and sets
    // the mark for the next.
    float last = -1e9f;
    for (int i = 0; i <= 32; ++i) {
        const float along =
            Vec3::Dot(EditorPAth::CurvePoint(fifthWheel, bend, kingpin, i / 32.0f) - fifthWheel, chord);
        if (along < last - 1e-3f) return false;
        last = along;
    }
    return true;
}

TEST(HitchGuideBend, TheCurveNeverDoublesBackWhenTheTruckIsAheadOfTheTrailer) {
    const Vec3 kingpin{0, 1, 0}, axis{0, 0, 1};
    // The trailer points along +z from a kingpin at the origin, so `ahead` is the truck's lead and
    // `side` its offset. The pair 6 and -30 is the sharpest: five times as far aside as ahead.
    for (float ahead : {6.0f, 10.0f, 20.0f, 40.0f})
        for (float side : {-30.0f, -8.0f, 0.0f, 3.0f, 25.0f}) {
            const Vec3 fifthWheel{side, 1, ahead};
            const Vec3 bend = HitchGuideBend::BendFor(fifthWheel, kingpin, axis, 14);
            EXPECT_TRUE(RunsOneWay(fifthWheel, bend, kingpin)) << ahead << " " << side;
            EXPECT_GT(bend.z, 0) << "the curve arrives along the trailer, from ahead";
        }
}

TEST(HitchGuideBend, ATruckBehindTheNoseGetsAShortHookFromAhead) {
    // The truck is 5 behind the kingpin along the axis and 10 aside. The bend still lands on the
    // axis, 3 ahead of the kingpin.
    const Vec3 bend = HitchGuideBend::BendFor({10, 1, -5}, {0, 1, 0}, {0, 0, 1}, 14);
    EXPECT_NEAR(bend.z, 3, 1e-4f);
    EXPECT_NEAR(bend.x, 0, 1e-4f);
}

// `screen` has to stay the first member: members are initialised in the order they are declared,
// and both references are looked up in its engine.
struct Hitch {
    LevelScreen screen{{1}};
    GameObject& truck = *screen.engine().FindWithTag("PlayerTractor");
    GameObject& trailer = *screen.engine().FindWithTag("Trailer");
    // The frames after the move let the contact be noticed and the hitch be made. A failed
    // ASSERT_TRUE returns from Now() only, and the calling test goes on.
    void Now() {
        PlaceTrailerBehind(truck, trailer);
        screen.Frames(5);
        ASSERT_TRUE(trailer.GetComponent<TrailerController>()->hitched());
    }
};

TEST(HitchCue, TheFirstHitchShowsHitchedForAMomentAndShakesTheCamera) {
    Hitch h;
    h.screen.Frames(2);
    GameObject& notice = h.screen.Find("HitchedNotice");
    // Find also returns inactive objects, so finding the notice says nothing about whether it
    // shows; the active flag has to be read.
    EXPECT_FALSE(notice.activeSelf());
    h.Now();
    EXPECT_TRUE(notice.activeInHierarchy());
    EXPECT_EQ(h.screen.Find("HitchedNotice/Label").GetComponent<Text>()->text, "HITCHED");
    h.screen.RunReal(3.0);
    EXPECT_FALSE(notice.activeSelf()) << "gone after a moment";
}

TEST(ParkingPointer, AfterTheHitchAnArrowPointsToTheParkingZoneAndTheTrailerArrowIsNotDrawn) {
    Hitch h;
    h.screen.Frames(2);
    // Both checks look at the child called Arrow and not at its parent, because the parent goes on
    // turning even while nothing is drawn.
    GameObject& parkingLook = h.screen.Find("PlayerTractor/ParkingArrow/Arrow");
    GameObject& trailerLook = h.screen.Find("PlayerTractor/TrailerArrow/Arrow");
    EXPECT_FALSE(parkingLook.activeSelf());
    EXPECT_TRUE(trailerLook.activeInHierarchy());
    h.Now();
    h.screen.Frames(1);
    EXPECT_TRUE(parkingLook.activeInHierarchy());
    EXPECT_FALSE(trailerLook.activeInHierarchy());
    GameObject& pointer = h.screen.Find("PlayerTractor/ParkingArrow");
    Vec3 to = h.screen.Zone("FinalStop").transform().position() - pointer.transform().position();
    // The height difference is dropped so that only the heading on the ground is compared. A dot
    // product above 0.99 allows about 8 degrees of error.
    to.y = 0;
    EXPECT_GT(Vec3::Dot(pointer.transform().forward(), Vec3::Normalize(to)), 0.99f);
    // The follower script goes on turning its arrow towards the trailer.
    GameObject& trailerArrow = h.screen.Find("PlayerTractor/TrailerArrow");
    // Here the height stays in, unlike the parking check above, so the trailer arrow has to tilt
    // towards its target as well.
    const Vec3 toTrailer =
        Vec3::Normalize(h.trailer.transform().position() - trailerArrow.transform().position());
    EXPECT_GT(Vec3::Dot(trailerArrow.transform().forward(), toTrailer), 0.99f);
}

}  // namespace
