/*
 * Checks what follows when the attach points of truck and trailer meet. Most tests call
 * OnAttachPointEntered directly, while one moves the truck so that the running frames bring the
 * contact about. The results are read from the trailer's legs, the kingpin's collider, the event
 * log and the routine named MapC. The last two tests follow that routine on the clock, first up to
 * the return of the map and then across a pause.
 */
#include <gtest/gtest.h>

#include "level/level_fixture.h"
#include "level/trailer_hitch.h"
#include "platform/physics/vehicle.h"

using namespace hg;
using namespace hg::test;

namespace {

// Googletest builds a new Hitch for each test, so no test starts with a trailer hitched by
// another. The unnamed namespace keeps this class apart from the struct of the same name in
// hitch_guidance_test.cpp.
class Hitch : public testing::Test {
  protected:
    void SetUp() override { screen.Frames(1); }
    GameObject& TruckPoint() { return screen.Find("PlayerTractor/Truck Attach Point"); }
    GameObject& TrailerPoint() { return screen.Find("Trailer/Trailer Attach Point"); }
    TrailerAttachPoint& PointOf(GameObject& o) { return *o.GetComponent<TrailerAttachPoint>(); }
    // The truck's fifth wheel enters the trailer's kingpin volume.
    void TruckPointEntersTrailerPoint() {
        // The first argument is the point whose volume is entered, the second the collider that
        // enters it. The call needs no frame, so its effects can be read straight after it.
        OnAttachPointEntered(PointOf(TrailerPoint()), *TruckPoint().GetComponent<BoxCollider>());
    }
    LevelScreen screen;
};

TEST_F(Hitch, TheFirstHitchHidesTheLegsPlaysTheSoundAndStartsTheMapRoutineOnce) {
    TrailerAttachPoint& kingpin = PointOf(TrailerPoint());
    ASSERT_TRUE(kingpin.LegStand);
    EXPECT_TRUE(kingpin.LegStand->activeSelf());
    TruckPointEntersTrailerPoint();
    EXPECT_FALSE(kingpin.LegStand->activeSelf());
    EXPECT_TRUE(screen.Running("MapC"));
    EXPECT_EQ(screen.log().Count("sound", "TrailerAttachSound"), 1u);
    EXPECT_EQ(kingpin.Playui.get(), &screen.ui().gameObject());
    // A second contact must change nothing: the routine and the sound both stay at one. Without
    // this, a truck rocking on the kingpin would start the map routine again.
    TruckPointEntersTrailerPoint();
    EXPECT_EQ(screen.RunningCount("MapC"), 1u);
    EXPECT_EQ(screen.log().Count("sound", "TrailerAttachSound"), 1u);
}

TEST_F(Hitch, TheTrailersKingpinIsSwitchedOffWhenItEntersTheTrucksPoint) {
    // The roles are swapped here: the truck's point is entered and the trailer's collider does the
    // entering, and it is that collider which is switched off.
    OnAttachPointEntered(PointOf(TruckPoint()), *TrailerPoint().GetComponent<BoxCollider>());
    EXPECT_FALSE(TrailerPoint().GetComponent<BoxCollider>()->enabled());
    // The truck's point has no legs: no map routine from this side.
    EXPECT_FALSE(screen.Running("MapC"));
}

TEST_F(Hitch, AColliderThatIsNoAttachPointDoesNothing) {
    OnAttachPointEntered(PointOf(TrailerPoint()), screen.ZoneCollider("FinalStop"));
    EXPECT_TRUE(PointOf(TrailerPoint()).LegStand->activeSelf());
    EXPECT_FALSE(screen.Running("MapC"));
}

TEST_F(Hitch, BackingTheTruckUnderTheKingpinHitchesTheTrailerWithItsEffects) {
    GameObject& trailer = *screen.engine().FindWithTag("Trailer");
    GameObject& truck = *screen.engine().FindWithTag("PlayerTractor");
    const float yaw = trailer.transform().rotation().EulerAngles().y;
    // The truck is turned to the trailer's heading first, because turning swings the fifth wheel
    // around; its position is read only afterwards.
    TeleportObject(truck, truck.transform().position(), yaw);
    const Vec3 kingpin = TrailerPoint().transform().position();
    const Vec3 fifthWheel = TruckPoint().transform().position();
    // Moving the truck by the gap between the two points puts the fifth wheel on the kingpin, and
    // the extra 0.1 sets it slightly higher.
    TeleportObject(truck, truck.transform().position() + (kingpin - fifthWheel) + Vec3{0, 0.1f, 0}, yaw);
    screen.Frames(5);
    EXPECT_TRUE(trailer.GetComponent<TrailerController>()->hitched());
    EXPECT_TRUE(screen.Running("MapC"));
    EXPECT_EQ(screen.log().Count("sound", "TrailerAttachSound"), 1u);
    EXPECT_FALSE(PointOf(TrailerPoint()).LegStand->activeSelf());
}

TEST_F(Hitch, TheMapComesBackSevenSecondsAfterTheHitchAfterTheLoadingOverlay) {
    PlayUI& ui = screen.ui();
    // The screen hides the map by itself shortly after it comes up. Waiting for that first means
    // that a map seen later was brought back by the hitch.
    screen.RunReal(0.5);
    ASSERT_FALSE(ui.Map->activeSelf());
    TruckPointEntersTrailerPoint();
    // The waits add up: the overlay is in place at 4.15 seconds, the map is still hidden at 6.9
    // and shown at 7.1, which encloses the seventh second.
    screen.RunReal(3.05);
    screen.RunReal(1.1);
    EXPECT_NEAR(ui.LoadingMapPanel->transform().localPosition().x, 0.0f, 1e-3f);
    screen.RunReal(2.75);
    EXPECT_FALSE(ui.Map->activeSelf());
    screen.RunReal(0.2);
    EXPECT_TRUE(ui.Map->activeSelf());
    EXPECT_NEAR(ui.PlayPanel->transform().localPosition().x, 0.0f, 1e-3f);
}

TEST_F(Hitch, PausingDuringTheMapRoutineHoldsItUntilTheLevelResumes) {
    PlayUI& ui = screen.ui();
    TruckPointEntersTrailerPoint();
    screen.RunReal(2.0);
    ui.OnPause();
    // Ten seconds would be enough to finish the routine if it ran on real time. The overlay
    // staying at -4000 shows that it waits with the paused game.
    screen.RunReal(10.0);
    // The loading-map overlay has not come in, while the pause break has ended on real time.
    EXPECT_NEAR(ui.LoadingMapPanel->transform().localPosition().x, -4000.0f, 1e-3f);
    EXPECT_TRUE(screen.Running("MapC"));
    EXPECT_FALSE(ui.LoadingAd->activeSelf());
    ui.OnResume();
    // Two seconds had run before the pause, so this brings the routine to 3.2, when the overlay
    // has begun to move. Five more make 8.2, past the map's return at seven.
    screen.RunReal(1.2);
    EXPECT_TRUE(ui.LoadingMapPanel->transform().localPosition().x > -4000.0f);
    screen.RunReal(5.0);
    EXPECT_TRUE(ui.Map->activeSelf());
}

}  // namespace
