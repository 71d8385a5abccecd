#include <gtest/gtest.h>

#include <cmath>

#include "level/aids/aid_world.h"
#include "level/aids/bay_outline.h"
#include "level/aids/hitch_assist.h"
#include "level/aids/jackknife_gauge.h"
#include "level/aids/kingpin_aim.h"
#include "level/aids/learning_hints.h"
#include "level/aids/rig_model.h"
#include "level/aids/trailer_path.h"
#include "level/level_fixture.h"
#include "platform/physics/rig_builder.h"
#include "platform/scene/ui.h"
#include "progress/aid_settings.h"

using namespace hg;
using namespace hg::test;

namespace {

struct DefaultCase {
    Aid aid;
    int stored;
    int level;
    bool on;
};

class AidDefaults : public testing::TestWithParam<DefaultCase> {};

// The farmhouse of level 1, and a spot 20 m east of it on open ground.
constexpr Vec3 kEastOfTheHouse{-97.0f, 16.0f, -122.3f};

class LevelOneAids : public testing::Test {
  protected:
    std::unique_ptr<LevelScreen> screen;
    GameObject* truck = nullptr;
    GameObject* trailer = nullptr;

    void Open(int level = 1, std::function<void()> store = {}) {
        screen = std::make_unique<LevelScreen>(LevelChoice{level}, store);
        truck = screen->engine().FindWithTag("PlayerTractor");
        trailer = screen->engine().FindWithTag("Trailer");
        screen->Frames(30);
    }
    void SetUp() override { Open(); }
    void TearDown() override { VehicleInput::Reset(); }
    void Hitch() {
        PlaceTrailerBehind(*truck, *trailer);
        screen->Frames(2);
        ASSERT_TRUE(trailer->GetComponent<TrailerController>()->Attach(screen->Vehicle()));
        screen->Frames(10);
    }
    size_t Points(const char* line) { return screen->Find(line).GetComponent<Line>()->positionCount(); }
};

}  // namespace

TEST_P(AidDefaults, AnAidIsOnInTheEasyLevelsUntilThePlayerChooses) {
    const DefaultCase c = GetParam();
    LevelScreen screen({1}, [&] {
        if (c.stored >= 0) Prefs::SetInt(AidKey(c.aid), c.stored);
    });
    EXPECT_EQ(AidOn(c.aid, c.level), c.on);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, AidDefaults,
    testing::Values(DefaultCase{Aid::TrailerPath, -1, 1, true}, DefaultCase{Aid::TrailerPath, -1, 3, true},
                    DefaultCase{Aid::TrailerPath, -1, 4, false}, DefaultCase{Aid::ParkingSensors, 1, 9, true},
                    DefaultCase{Aid::ParkingSensors, 2, 1, false}, DefaultCase{Aid::HitchAssist, 0, 2, true},
                    // A value no version of the game writes counts as no choice.
                    DefaultCase{Aid::HitchAssist, 7, 2, true}, DefaultCase{Aid::LargeText, -1, 1, false},
                    DefaultCase{Aid::LargeText, 1, 12, true}));

TEST_F(LevelOneAids, ThePathShowsWhileReversingAndTurnsRedWhereItMeetsAFence) {
    // On the long straight, along the road: the whole band is clear.
    TeleportObject(*truck, {-64.6f, truck->transform().position().y + 0.3f, -40.0f}, 0);
    screen->Frames(120);
    EXPECT_GE(Points("TrailerPath"), 20u) << "at rest the band shows the way back";
    EXPECT_EQ(Points("TrailerPathDanger"), 0u);
    EXPECT_EQ(screen->Find("TrailerPath").GetComponent<Line>()->color.r, kPathReverse.r);
    // Across the road: the band runs off it behind the truck.
    TeleportObject(*truck, {-64.6f, truck->transform().position().y + 0.3f, -40.0f}, 90);
    screen->Frames(120);
    EXPECT_GE(Points("TrailerPath"), 10u);
    EXPECT_GE(Points("TrailerPathDanger"), 2u);
    // The red begins at the farm's fence beside the road (8.6 m from its middle), short of where the
    // road itself ends.
    const float redFrom = screen->Find("TrailerPathDanger").GetComponent<Line>()->points().front().x;
    EXPECT_NEAR(-64.6f - redFrom, 8.6f, 0.8f);
    VehicleInput::Set(0.3f, 0, 0);
    screen->Frames(60);
    EXPECT_EQ(screen->Find("TrailerPath").GetComponent<Line>()->color.r, kPathForward.r) << "faint forwards";
}

TEST(AidWorld, HazardsAndSceneryBlockThePathAndOnlyWhatIsBehindTheRearCounts) {
    AidWorld w;
    w.hazards.push_back({{0, 10}, {5, 1}, 0});
    w.obstacles.push_back({{10, 0}, {1, 1}, 0.5f});
    w.route = {{-50, 0}, {50, 0}};
    w.roadHalfWidth = 8;
    EXPECT_TRUE(w.Blocked({0, 8.5f}, 1.0f));
    EXPECT_FALSE(w.Blocked({0, 7.0f}, 1.0f));
    EXPECT_TRUE(w.Blocked({10, 0}, 0.1f)) << "inside the scenery";
    EXPECT_FALSE(w.OffRoad({0, 9}));
    EXPECT_TRUE(w.OffRoad({0, 11}));
    // A rear at the origin facing +z: the hazard 9 m behind it; the scenery lies to its side.
    EXPECT_NEAR(w.NearestBehind({0, 0}, {0, 1}, 1.2f), 9.0f, 1e-3f);
    EXPECT_GT(w.NearestBehind({0, 0}, {0, -1}, 1.2f), 100.0f) << "nothing behind the other way";
}

namespace {

float Along(const std::vector<Vec2>& path, size_t index) {
    float metres = 0;
    for (size_t i = 1; i <= index && i < path.size(); ++i)
        metres += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
    return metres;
}

// A rail 0.14 m thick laid across `path` where it has run `metres` along itself.
FlatBox FenceAcross(const std::vector<Vec2>& path, float metres) {
    size_t i = 1;
    while (i + 1 < path.size() && Along(path, i) < metres) ++i;
    const Vec2 a = path[i - 1], b = path[i];
    const float t = (metres - Along(path, i - 1)) / std::max(1e-4f, Along(path, i) - Along(path, i - 1));
    return {{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t},
            {0.07f, 4.0f},
            std::atan2(b.x - a.x, b.y - a.y) + 1.5708f};
}

// A reversing trailer's axle path from the model: 12 m from the origin, along -z or curving.
std::vector<Vec2> ReversingPath(float steerDeg) {
    RigGeometry g;
    RigPose pose{{0, 8}, 0, 0};
    return PredictTrailerAxle(g, pose, steerDeg * kDegToRad, -1, kPathMetres);
}

}  // namespace

TEST(TrailerPathModel, APathThatMeetsAFenceAt6mIsClearBeforeAndRedAfter) {
    for (float steer : {0.0f, 12.0f, -20.0f}) {
        const std::vector<Vec2> path = ReversingPath(steer);
        AidWorld w;
        w.route = {{0, 60}, {0, -60}};
        w.props.push_back(FenceAcross(path, 6.0f));
        const size_t trouble = w.FirstTrouble(path, 1.25f);
        ASSERT_LT(trouble, path.size()) << "steer " << steer;
        // The band is drawn clear up to the trouble's point and red from it on.
        EXPECT_NEAR(Along(path, trouble), 6.0f, 0.5f) << "steer " << steer;
        EXPECT_LT(Along(path, trouble - 1), 6.0f) << "steer " << steer;
        w.props.clear();
        EXPECT_EQ(w.FirstTrouble(path, 1.25f), path.size()) << "nothing in the way, steer " << steer;
    }
}

TEST(TrailerPathModel, TheStartIsRedOnlyWhereTheRigAlreadyTouchesSomething) {
    const std::vector<Vec2> path = ReversingPath(0);
    AidWorld w;
    w.roadHalfWidth = 9;
    // The road's middle 12.5 m to the side: the trailer stands on the shoulder, off the road.
    w.route = {{-12.5f, 60}, {-12.5f, -60}};
    ASSERT_TRUE(w.OffRoad(path.front()));
    // A fence along its side, a hand's width from its flank.
    w.props.push_back({{1.25f + 0.2f, 0}, {0.07f, 10.0f}, 0});
    EXPECT_EQ(w.FirstTrouble(path, 1.25f), path.size()) << "beside the fence and on the shoulder, all clear";
    // Back onto the road and off it again: red where it leaves.
    w.route = {{-10.5f, 60}, {-10.5f, 4}, {-30, -4}};
    const size_t leaves = w.FirstTrouble(path, 1.25f);
    ASSERT_LT(leaves, path.size());
    EXPECT_GT(leaves, 0u);
    EXPECT_TRUE(w.OffRoad(path[leaves]));
    EXPECT_FALSE(w.OffRoad(path[leaves - 1]));
    // A fence the trailer's rear already stands in.
    w.props.push_back({path.front(), {3.0f, 0.07f}, 0});
    EXPECT_EQ(w.FirstTrouble(path, 1.25f), 0u);
}

TEST(AidWorld, StripsAndBoxesOverlapOnlyWhereTheyShareGround) {
    const FlatBox rail{{0, 0}, {0.07f, 4}, 0.7f};
    EXPECT_TRUE(SweptStrip({-3, 0}, {3, 0}, 1.0f).Overlaps(rail));
    EXPECT_FALSE(SweptStrip({-3, 5}, {3, 5}, 1.0f).Overlaps(rail));
    // Beside a turned box's corner, inside the two boxes' round bounds but clear of it.
    const FlatBox turned{{0, 0}, {1, 1}, 0.785398f};
    EXPECT_FALSE(SweptStrip({1.2f, 1.2f}, {3, 3}, 0.1f).Overlaps(turned));
    EXPECT_TRUE(SweptStrip({0.6f, 0.6f}, {3, 3}, 0.1f).Overlaps(turned));
}

TEST_F(LevelOneAids, ThePathIsGoneWhenThePlayerTurnsItOff) {
    Open(1, [] { StoreAidChoice(Aid::TrailerPath, AidChoice::Off); });
    screen->Frames(10);
    EXPECT_EQ(Points("TrailerPath"), 0u);
}

// Green, the band holds for the steering of the moment; wheels let go come back to straight.
// Green, the band holds for the steering of the moment: let go, the wheels come back to straight;
// a held key keeps them at full lock; short of it the band holds only at that angle.
TEST(KingpinWords, TheCaptionSaysWhatTheGreenBandHoldsFor) {
    EXPECT_EQ(OnKingpinWords(0, 35), "ON THE KINGPIN: BACK STRAIGHT");
    EXPECT_EQ(OnKingpinWords(0.5f, 35), "ON THE KINGPIN: BACK STRAIGHT");
    EXPECT_EQ(OnKingpinWords(35, 35), "ON THE KINGPIN: KEEP FULL RIGHT");
    EXPECT_EQ(OnKingpinWords(-34, 35), "ON THE KINGPIN: KEEP FULL LEFT");
    EXPECT_EQ(OnKingpinWords(20, 35), "ON THE KINGPIN AT RIGHT 20");
}

struct AimCase {
    float offLine;  // metres the straight way back passes beside the kingpin
    float yaw;      // the truck's turn from the trailer's line (degrees)
    bool green;
};

class BandOnKingpin : public LevelOneAids, public testing::WithParamInterface<AimCase> {};

// The green band is a promise: backing on straight from where it shows, the rig hitches; where it
// does not show, the truck stops against the trailer's nose.
TEST_P(BandOnKingpin, TheBandIsGreenExactlyWhenBackingOnHitches) {
    const AimCase c = GetParam();
    const float trailerYaw = trailer->transform().rotation().EulerAngles().y;
    const Vec3 kingpin = trailer->FindChild("Trailer Attach Point")->transform().position();
    TeleportObject(*truck, truck->transform().position(), trailerYaw + c.yaw);
    screen->Frames(1);
    const Vec3 fifth = truck->FindChild("Truck Attach Point")->transform().position();
    const Vec3 start =
        kingpin + trailer->transform().right() * c.offLine + truck->transform().forward() * 10.0f;
    TeleportObject(*truck, truck->transform().position() + (start - fifth) + Vec3{0, 0.3f, 0},
                   trailerYaw + c.yaw);
    screen->Frames(30);
    const Line& band = *screen->Find("TrailerPath").GetComponent<Line>();
    EXPECT_EQ(band.color.g == kPathOnKingpin.g && band.color.r == kPathOnKingpin.r, c.green);
    EXPECT_EQ(screen->Find("KingpinCaption").activeSelf(), c.green);
    if (c.green) {
        EXPECT_EQ(screen->Find("KingpinCaption").GetComponent<Text>()->text, "ON THE KINGPIN: BACK STRAIGHT");
    }
    ASSERT_GE(band.positionCount(), 2u);
    const Vec3 end = band.points().back();
    EXPECT_LT(std::hypot(end.x - kingpin.x, end.z - kingpin.z), std::fabs(c.offLine) + 0.6f)
        << "the band ends level with the kingpin";
    bool hitched = false;
    for (int frame = 0; frame < 600 && !hitched; ++frame) {
        VehicleInput::Set(-0.6f, 0, 0);
        screen->Frames(1);
        hitched = trailer->GetComponent<TrailerController>()->hitched();
    }
    EXPECT_EQ(hitched, c.green);
}

INSTANTIATE_TEST_SUITE_P(StraightBack, BandOnKingpin,
                         testing::Values(AimCase{0.0f, 0, true}, AimCase{0.7f, 15, true},
                                         AimCase{-0.7f, -25, true}, AimCase{2.0f, 0, false},
                                         AimCase{-2.2f, 10, false}));

TEST_F(LevelOneAids, TheBayOutlineTurnsGreenOnlyWithTheWholeRigInside) {
    Hitch();
    const Vec3 bay = screen->Zone("FinalStop").transform().position();
    const float yaw = screen->Zone("FinalStop").transform().rotation().EulerAngles().y;
    Line& outline = *screen->Find("BayOutline").GetComponent<Line>();
    TeleportObject(*truck, bay + Vec3{0, 3, 0}, yaw);
    screen->Frames(30);
    EXPECT_EQ(outline.positionCount(), 5u);
    EXPECT_EQ(outline.color.g, kBayInside.g) << "the rig stands in the bay";
    const Vec3 along = screen->Zone("FinalStop").transform().forward();
    TeleportObject(*truck, bay + along * 14.0f + Vec3{0, 3, 0}, yaw);
    screen->Frames(30);
    EXPECT_EQ(outline.color.g, kBayOutside.g) << "the truck sticks out of it";
}

TEST_F(LevelOneAids, TheGaugeWarnsOnceAsTheHitchAnglePassesIntoRed) {
    Hitch();
    GameObject& gauge = screen->Find("JackknifeGauge");
    EXPECT_TRUE(gauge.activeSelf());
    // Full lock one way while reversing folds the rig, with the assist off.
    Open(1, [] { StoreAidChoice(Aid::JackknifeAssist, AidChoice::Off); });
    TeleportObject(*truck, {-64.6f, truck->transform().position().y + 0.3f, -40.0f}, 0);
    screen->Frames(60);
    Hitch();
    VehicleInput::Set(-0.3f, 1, 0);
    screen->Frames(60 * 12);
    EXPECT_EQ(screen->log().Count("sound", "JackknifeWarning"), 1u);
    EXPECT_EQ(GaugeZoneOf(0.1f, 0.8f), GaugeZone::Green);
    EXPECT_EQ(GaugeZoneOf(-0.6f, 0.8f), GaugeZone::Amber);
    EXPECT_EQ(GaugeZoneOf(0.75f, 0.8f), GaugeZone::Red);
}

TEST_F(LevelOneAids, TheAssistOfTheEasyLevelsKeepsAReversingRigFromFolding) {
    auto foldAfterReversingAtFullLock = [&](int level) {
        Open(level, [] { StoreAidChoice(Aid::JackknifeAssist, AidChoice::On); });
        TeleportObject(*truck, kEastOfTheHouse + Vec3{40, 0, 0}, 270);
        screen->Frames(60);
        Hitch();
        VehicleInput::Set(-0.3f, 1, 0);
        float worst = 0;
        for (int i = 0; i < 60 * 12; ++i) {
            screen->Frames(1);
            const RigGeometry g = GeometryOf(*truck, *trailer);
            worst = std::max(worst, std::fabs(PoseOf(g, *truck, *trailer).hitchAngle()));
        }
        return worst;
    };
    const float limit = *JackknifeAngle(GeometryOf(*truck, *trailer), 35 * kDegToRad);
    EXPECT_LT(foldAfterReversingAtFullLock(2), limit) << "assisted";
    EXPECT_GT(foldAfterReversingAtFullLock(4), limit) << "the assist belongs to the easy levels";
}

TEST_F(LevelOneAids, TheHitchAssistMeasuresTheMisalignmentAndBringsInTheRearView) {
    const float trailerYaw = trailer->transform().rotation().EulerAngles().y;
    const Vec3 kingpin = trailer->FindChild("Trailer Attach Point")->transform().position();
    // The truck turned `yaw` from the trailer's line, its straight way back passing `offLine` metres
    // to the left of the kingpin, `metres` ahead of it.
    auto placeTruck = [&](float offLine, float yaw, float metres) {
        TeleportObject(*truck, truck->transform().position(), trailerYaw + yaw);
        screen->Frames(1);
        const Vec3 fifth = truck->FindChild("Truck Attach Point")->transform().position();
        const Vec3 start =
            kingpin - truck->transform().right() * offLine + truck->transform().forward() * metres;
        TeleportObject(*truck, truck->transform().position() + (start - fifth), trailerYaw + yaw);
        screen->Frames(30);
    };
    placeTruck(1.0f, 10, 10);
    const HitchAlignment a = AlignmentOf(*truck, *trailer);
    EXPECT_TRUE(a.behind);
    EXPECT_NEAR(a.distance, 10.0f, 0.4f);
    EXPECT_NEAR(a.angle, 10.0f, 1.0f);
    EXPECT_NEAR(a.lateral, 1.0f, 0.15f) << "the kingpin lies 1 m to the right of the way back";
    EXPECT_TRUE(screen->Find("HitchAssist").activeSelf());
    const float marker = screen->Find("HitchSidewaysMarker").transform().localPosition().x;
    EXPECT_GT(marker, 30.0f) << "to the right, plainly";
    EXPECT_LT(marker, 110.0f) << "a metre off is not the bar's end";
    EXPECT_FALSE(RearViewWanted());
    // Still turned, but backing straight now runs under the kingpin: the side bar centred, the angle
    // bar off.
    placeTruck(0.0f, 10, 10);
    const HitchAlignment onLine = AlignmentOf(*truck, *trailer);
    EXPECT_NEAR(onLine.lateral, 0.0f, 0.15f);
    EXPECT_NEAR(onLine.angle, 10.0f, 1.0f);
    EXPECT_NEAR(screen->Find("HitchSidewaysMarker").transform().localPosition().x, 0.0f, 25.0f);
    placeTruck(0.0f, 0, 4);
    EXPECT_TRUE(RearViewWanted()) << "within a few metres";
    StoreAidChoice(Aid::RearView, AidChoice::Off);
    screen->Frames(1);
    EXPECT_FALSE(RearViewWanted()) << "the player turned it off";
}

// Reversing, steering towards the side bar's marker swings the rear towards the kingpin, so the
// marker comes in to the centre.
TEST_F(LevelOneAids, SteeringTowardsTheSideMarkerWhileReversingBringsItIn) {
    const float trailerYaw = trailer->transform().rotation().EulerAngles().y;
    const Vec3 kingpin = trailer->FindChild("Trailer Attach Point")->transform().position();
    TeleportObject(*truck, truck->transform().position(), trailerYaw);
    screen->Frames(1);
    const Vec3 fifth = truck->FindChild("Truck Attach Point")->transform().position();
    const Vec3 start = kingpin + trailer->transform().forward() * 14.0f - trailer->transform().right() * 1.5f;
    TeleportObject(*truck, truck->transform().position() + (start - fifth) + Vec3{0, 0.3f, 0}, trailerYaw);
    screen->Frames(30);
    const float before = AlignmentOf(*truck, *trailer).lateral;
    ASSERT_GT(before, 1.0f);
    for (int frame = 0; frame < 150; ++frame) {
        VehicleInput::Set(-0.5f, 1, 0);
        screen->Frames(1);
    }
    EXPECT_LT(std::fabs(AlignmentOf(*truck, *trailer).lateral), before - 0.5f);
}

TEST_F(LevelOneAids, HintsComeOneAtATimeAndNeverAgainOnceDismissed) {
    LearningHints& hints = *screen->engine().FindObjectOfType<LearningHints>();
    screen->Frames(1);
    EXPECT_EQ(hints.showing(), 0);
    EXPECT_TRUE(screen->Find("HintCard").activeSelf());
    screen->Press("HintOk");
    screen->Frames(1);
    EXPECT_EQ(hints.showing(), -1) << "the next waits for the hitch";
    Hitch();
    EXPECT_EQ(hints.showing(), -1) << "not over the hitch's own messages";
    screen->Frames(static_cast<int>(kHintAfterHitch * 60));
    EXPECT_EQ(hints.showing(), 1);
    EXPECT_TRUE(screen->Find("Map").activeSelf()) << "by then the map is back and its card gone";
    EXPECT_EQ(Prefs::GetInt(kHintsDoneKey), 1);
    Open(1, [] { Prefs::SetInt(kHintsDoneKey, 1); });
    EXPECT_EQ(screen->engine().FindObjectOfType<LearningHints>()->showing(), -1) << "never again";
    Open(2);
    EXPECT_EQ(screen->engine().FindObjectOfType<LearningHints>()->showing(), -1) << "the first level's only";
}

TEST_F(LevelOneAids, WithTheBandTurnedOffItsHintIsPassedOverForTheNext) {
    Open(1, [] { StoreAidChoice(Aid::TrailerPath, AidChoice::Off); });
    LearningHints& hints = *screen->engine().FindObjectOfType<LearningHints>();
    screen->Frames(1);
    EXPECT_EQ(hints.showing(), -1) << "no word of a band that is not drawn";
    Hitch();
    screen->Frames(static_cast<int>(kHintAfterHitch * 60));
    EXPECT_EQ(hints.showing(), 1);
    screen->Press("HintOk");
    EXPECT_EQ(Prefs::GetInt(kHintsDoneKey), 2);
}
