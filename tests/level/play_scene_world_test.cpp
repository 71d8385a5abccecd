// The world scripts as the level screen places them: the driver's guides, the farm walkers, the
// tiled ground with its terrain switch, and the cross-promotion strip of the pause menu.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "level/cross_promo.h"
#include "level/cross_promo_scroll.h"
#include "level/follower_markers.h"
#include "level/level_fixture.h"
#include "level/level_world.h"
#include "level/path_line.h"
#include "level/terrain_switch.h"
#include "level/way_points.h"
#include "platform/data/level_data.h"
#include "platform/physics/physics.h"
#include "platform/physics/rig_builder.h"
#include "platform/scene/ui.h"

using namespace hg;
using namespace hg::test;

namespace {

// Looks at direct children only and keeps their order, which the seam test needs to pick two
// neighbouring tiles.
std::vector<GameObject*> Children(GameObject& parent, std::string_view name) {
    std::vector<GameObject*> out;
    for (GameObject* c : parent.children())
        if (c->name() == name) out.push_back(c);
    return out;
}

// Level numbers start at 1, the list at 0.
GameObject& ChosenLevel(LevelScreen& screen) {
    return *screen.ui().Levels[static_cast<size_t>(screen.ui().levelBeingPlayed() - 1)];
}

// The shortest distance on the ground from p to the route, where the y of a Vec2 holds the world's
// z. Each segment's nearest point is found by projecting p onto it and keeping t between 0 and 1.
// For a segment from (0, 0) to (10, 0) and p at x 13, z 4, t is 1.3 and becomes 1, so the distance
// is 5. A segment of no length uses its start, and a route with fewer than two points returns 1e9.
float RouteDistance(const std::vector<Vec2>& route, Vec3 p) {
    float best = 1e9f;
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        Vec2 a = route[i], b = route[i + 1];
        float dx = b.x - a.x, dz = b.y - a.y, len2 = dx * dx + dz * dz;
        float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.y) * dz) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, std::hypot(a.x + dx * t - p.x, a.y + dz * t - p.z));
    }
    return best;
}

// Neighbouring tiles share their edge samples, so it is the intervals, one fewer than the samples,
// that have to divide evenly. 257 samples have 256 intervals, 64 for each of 4 tiles. 256 samples
// have 255, which 4 does not divide but 3 does, with 85 each.
TEST(GroundTiles, LargeGroundsAreSplitEvenlyAndSmallOnesStayWhole) {
    EXPECT_EQ(GroundTilesPerSide(400, 129), 1);
    EXPECT_EQ(GroundTilesPerSide(500, 161), 2);
    EXPECT_EQ(GroundTilesPerSide(600, 193), 3);
    EXPECT_EQ(GroundTilesPerSide(800, 257), 4);
    // Samples that no grid divides evenly keep the ground whole.
    EXPECT_EQ(GroundTilesPerSide(800, 256), 3);
    // Two samples make a single interval, which cannot be split however large the ground is.
    EXPECT_EQ(GroundTilesPerSide(800, 2), 1);
}

// Level 16 is the largest: a grid of tiles that share their edge samples.
TEST(GroundTiles, TheTilesOfALargeLevelMeetWithoutASeam) {
    LevelScreen screen({16});
    GameObject& level = ChosenLevel(screen);
    std::vector<GameObject*> tiles = Children(level, "Terrain");
    // The file is read again here, apart from the scene, to have the described ground to compare
    // with.
    const LevelData data = LoadLevelFile(LevelFilePath(16), 16).level;
    const int perSide = GroundTilesPerSide(data.terrain.sizeX, data.terrain.resolution);
    // With a single tile there would be no seam to check, so the test stops here if the level is
    // no longer split.
    ASSERT_GT(perSide, 1);
    ASSERT_EQ(tiles.size(), static_cast<size_t>(perSide * perSide));
    float covered = 0;
    for (GameObject* t : tiles) {
        EXPECT_TRUE(t->CompareTag("Terrain"));
        Terrain* terrain = t->GetComponent<Terrain>();
        ASSERT_NE(terrain, nullptr);
        covered += terrain->size.x * terrain->size.z;
    }
    // A missing tile, or one of the wrong size, changes the summed area.
    EXPECT_NEAR(covered, data.terrain.sizeX * data.terrain.sizeZ, 1.0f);
    // Along the edge between the first two tiles both give the same height.
    const Terrain& a = *tiles[0]->GetComponent<Terrain>();
    const Terrain& b = *tiles[1]->GetComponent<Terrain>();
    // A tile's position is its west and south corner, so the second tile's x is also the first
    // tile's east edge.
    const float edgeX = tiles[1]->transform().position().x;
    // The uneven step also takes points between the grid samples, where the height is
    // interpolated.
    for (float z = a.transform().position().z; z < a.transform().position().z + a.size.z; z += 7.3f)
        EXPECT_FLOAT_EQ(a.SampleHeight(edgeX, z), b.SampleHeight(edgeX, z)) << z;
    // The tiles together give the ground the level file describes.
    const std::vector<float> whole = BuildTerrainHeights(data.terrain, data.route);
    const int res = data.terrain.resolution;
    // Heights are stored row by row. The last sample of the first tile lies in row and column
    // a.resolution - 1 of the whole grid, whose rows are res long. With 65 samples per tile and
    // 257 in all, that would be 64 * 257 + 64 = 16512.
    EXPECT_FLOAT_EQ(a.heights.back(),
                    whole[static_cast<size_t>((a.resolution - 1) * res + a.resolution - 1)]);
}

TEST(GroundTiles, TheCameraStopsDrawingTilesBehindItOnATiledLevel) {
    LevelScreen screen({16});
    GameObject* camera = screen.engine().FindByName("ChaseCamera");
    ASSERT_NE(camera, nullptr);
    TerrainSwitch* tiles = camera->GetComponent<TerrainSwitch>();
    ASSERT_NE(tiles, nullptr);
    // The switch measures from a level reference the camera keeps behind its eye.
    GameObject* reference = tiles->attachedTransform.get();
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->parent(), camera);
    // The truck in the middle of the level facing east: the camera behind it looks east too.
    GameObject& truck = *screen.engine().FindWithTag("PlayerTractor");
    std::vector<GameObject*> ground = Children(ChosenLevel(screen), "Terrain");
    // Any of the tiles may hold the point (10, 0), so the highest answer is taken, and the truck
    // is set down 1.3 above it rather than inside the ground.
    float y = 0;
    for (GameObject* t : ground) y = std::max(y, t->GetComponent<Terrain>()->SampleHeight(10, 0));
    TeleportObject(truck, {10, y + 1.3f, 0}, 90);
    // The camera follows the truck with a delay, so it gets three seconds to come round before its
    // direction is relied on.
    screen.RunReal(3.0);
    ASSERT_GT(camera->transform().forward().x, 0.9f);
    // The camera may look down a little and so has the looser limit, while the reference is level
    // and must point almost exactly east.
    ASSERT_GT(reference->transform().forward().x, 0.99f);
    const float cameraX = reference->transform().position().x;
    EXPECT_LT(cameraX, camera->transform().position().x - 10) << "the reference is behind the eye";
    for (GameObject* t : ground) {
        const Terrain& tile = *t->GetComponent<Terrain>();
        const float west = t->transform().position().x, east = west + tile.size.x;
        // The measure is the reference and not the eye, so a tile that is behind the eye but
        // reaches past the reference does not have to disappear.
        if (east < cameraX) {
            EXPECT_FALSE(tile.drawHeightmap)
                << "a tile wholly behind the camera, x " << west << " to " << east;
        } else if (std::fabs(t->transform().position().z + tile.size.z * 0.5f) < 250) {
            EXPECT_TRUE(tile.drawHeightmap) << "a tile ahead, x " << west << " to " << east;
        }
    }
}

TEST(GroundTiles, ASmallLevelKeepsOneGroundAndNoSwitch) {
    LevelScreen screen({1});
    EXPECT_EQ(Children(ChosenLevel(screen), "Terrain").size(), 1u);
    // With one ground there is nothing to switch, so the camera must not carry the component at
    // all.
    EXPECT_EQ(screen.engine().FindByName("ChaseCamera")->GetComponent<TerrainSwitch>(), nullptr);
}

TEST(DriverGuides, TheHeadingMarkerWaitsAtTheStartThenRidesOnTheTruck) {
    LevelScreen screen({1});
    GameObject& marker = screen.Find("HeadingMarker");
    ASSERT_NE(marker.GetComponent<ArrowFollow>(), nullptr);
    GameObject& truck = *screen.engine().FindWithTag("PlayerTractor");
    const Vec3 start = marker.transform().position();
    EXPECT_LT(Vec3::Distance(start, truck.transform().position()), 0.5f);
    // The truck drives off while the marker waits, which makes the two positions differ. Without
    // that, a marker that followed from the start would pass as well.
    VehicleInput::Set(0.6f, 0, 0);
    screen.RunReal(8.5);
    EXPECT_TRUE(marker.transform().position() == start) << "still waiting";
    EXPECT_GT(Vec3::Distance(truck.transform().position(), start), 5.0f);
    // By 9.5 seconds in all the wait is over, and the marker must be exactly at the truck and no
    // longer on its way there.
    screen.RunReal(1.0);
    EXPECT_LT(Vec3::Distance(marker.transform().position(), truck.transform().position()), 1e-3f);
    // The input is set through a static call and not through the screen, so the drive value is put
    // back to zero before the test ends.
    VehicleInput::Set(0, 0, 1);
}

TEST(DriverGuides, TheArrowAboveTheCabPointsAtTheTrailer) {
    LevelScreen screen({3});
    screen.Frames(3);
    GameObject& arrow = screen.Find("PlayerTractor/TrailerArrow");
    ASSERT_NE(arrow.GetComponent<ArrowFollowT>(), nullptr);
    const Vec3 trailer = screen.engine().FindWithTag("Trailer")->transform().position();
    const Vec3 to = Vec3::Normalize(trailer - arrow.transform().position());
    // A dot product above 0.999 allows an error of about 2.5 degrees.
    EXPECT_GT(Vec3::Dot(arrow.transform().forward(), to), 0.999f);
    EXPECT_GT(arrow.transform().position().y,
              screen.engine().FindWithTag("PlayerTractor")->transform().position().y + 4);
}

// On the ground right under `above`: the same place seen from above, and well below it.
void ExpectOnTheGroundUnder(Vec3 point, Vec3 above, float groundHeight) {
    EXPECT_NEAR(point.x, above.x, 1e-3f);
    EXPECT_NEAR(point.z, above.z, 1e-3f);
    // The line may lie slightly above the ground so that it can be seen, hence the 0.15.
    EXPECT_NEAR(point.y, groundHeight, 0.15f);
    EXPECT_LT(point.y, above.y - 0.5f);
}

TEST(DriverGuides, TheHitchGuideRunsOnTheGroundFromUnderTheFifthWheelToUnderTheKingpinUntilTheHitch) {
    LevelScreen screen({2});
    screen.Frames(2);
    GameObject& guide = screen.Find("Trailer/LegStand/HitchGuide");
    const EditorPAth& path = *guide.GetComponent<EditorPAth>();
    const Line& line = *guide.GetComponent<Line>();
    // The path's count is in segments, and a line has one point more than it has segments.
    ASSERT_EQ(line.positionCount(), static_cast<size_t>(path.vertexCount) + 1);
    const Vec3 fifthWheel = screen.Find("PlayerTractor/Truck Attach Point").transform().position();
    const Vec3 kingpin = screen.Find("Trailer/Trailer Attach Point").transform().position();
    // Finds the active ground under the kingpin by its extent in x and z. The height under the
    // fifth wheel is read from the same ground, so both points have to lie over it.
    const Terrain* ground = nullptr;
    for (Terrain* t : screen.engine().FindObjectsOfType<Terrain>())
        if (t->gameObject().activeInHierarchy()) {
            const Vec3 c = t->transform().position();
            if (kingpin.x >= c.x && kingpin.z >= c.z && kingpin.x <= c.x + t->size.x &&
                kingpin.z <= c.z + t->size.z)
                ground = t;
        }
    ASSERT_NE(ground, nullptr);
    const auto heightAt = [&](Vec3 p) {
        // SampleHeight counts from the ground object's own height, so that is added to get a world
        // height.
        return ground->transform().position().y + ground->SampleHeight(p.x, p.z);
    };
    ExpectOnTheGroundUnder(line.points().front(), fifthWheel, heightAt(fifthWheel));
    ExpectOnTheGroundUnder(line.points().back(), kingpin, heightAt(kingpin));
    for (const Vec3& p : line.points()) EXPECT_LT(p.y, kingpin.y - 0.5f) << "no point floats at deck height";
    // The curve comes in from ahead of the trailer, the way the truck backs onto it.
    const Vec3 ahead = screen.engine().FindWithTag("Trailer")->transform().forward();
    // The last point but one, seen from the end of the line, shows the side from which the curve
    // arrives.
    const Vec3 last = line.points()[line.points().size() - 2];
    EXPECT_GT(Vec3::Dot(last - line.points().back(), ahead), 0.0f);

    GameObject& truck = *screen.engine().FindWithTag("PlayerTractor");
    GameObject& trailer = *screen.engine().FindWithTag("Trailer");
    // The truck is put 9 units ahead of the trailer with the same heading, so the two are in line
    // before the trailer is placed behind it and hitched.
    const Vec3 there = trailer.transform().position() + trailer.transform().forward() * 9.0f;
    TeleportObject(truck, {there.x, truck.transform().position().y, there.z},
                   trailer.transform().rotation().EulerAngles().y);
    screen.Frames(2);
    PlaceTrailerBehind(truck, trailer);
    screen.Frames(5);
    ASSERT_TRUE(trailer.GetComponent<TrailerController>()->hitched());
    // The guide is a child of the leg stand, so it can disappear through its parent. That is why
    // the whole hierarchy is asked and not the guide's own switch.
    EXPECT_FALSE(guide.activeInHierarchy()) << "the guide goes with the legs";
}

TEST(FarmWalkers, CowsAndTractorsGoRoundTheFarmhousesWellAwayFromTheRoad) {
    for (int level : {2, 9}) {
        LevelScreen screen({level});
        GameObject& world = ChosenLevel(screen);
        const LevelData data = LoadLevelFile(LevelFilePath(level), level).level;
        std::vector<GameObject*> walkers = Children(world, "Cow");
        for (GameObject* t : Children(world, "Tractor")) walkers.push_back(t);
        // Each house in the level file must have exactly one walker, either a cow or a tractor.
        int houses = 0;
        for (const LevelProp& p : data.props) houses += p.kind == "house" ? 1 : 0;
        ASSERT_EQ(static_cast<int>(walkers.size()), houses) << "level " << level;
        // The starting places are kept because the walk is judged by how far each walker is from
        // its own start after five seconds.
        std::vector<Vec3> before;
        for (GameObject* w : walkers) before.push_back(w->transform().position());
        screen.RunReal(5.0);
        for (size_t i = 0; i < walkers.size(); ++i) {
            GameObject& w = *walkers[i];
            // Both walking scripts are accepted, since cows and tractors need not use the same
            // one.
            EXPECT_TRUE(w.GetComponent<WayPoints>() || w.GetComponent<WayPointsTarget>());
            EXPECT_GT(Vec3::Distance(w.transform().position(), before[i]), 3.0f) << w.name() << " walks";
            // The distance is taken to the nearest point of the whole route, so a walker near any
            // bend of the road is noticed.
            EXPECT_GT(RouteDistance(data.route, w.transform().position()), 20.0f) << w.name();
            EXPECT_EQ(w.GetComponent<BoxCollider>(), nullptr) << "harmless";
        }
        // A level may have cows only, and then there is no front axle to check.
        if (GameObject* tractor = walkers.empty() ? nullptr : world.FindChild("Tractor")) {
            const WayPointsTarget& walk = *tractor->GetComponent<WayPointsTarget>();
            ASSERT_TRUE(walk.Line);
            ASSERT_TRUE(walk.targetWayPoint);
            // Measured from the axle part and not from the tractor's body, because it is the axle
            // that turns to the next way point. 0.99 allows about 8 degrees.
            const Vec3 to = walk.targetWayPoint->transform().position() - walk.Line->transform().position();
            EXPECT_GT(Vec3::Dot(walk.Line->transform().forward(), Vec3::Normalize(to)), 0.99f)
                << "the front axle aims";
        }
    }
}

// Icons are found by number, from OnCrossPromo1 to OnCrossPromo16, and each test starts with a new
// level screen.
class CrossPromoStrip : public testing::Test {
  protected:
    GameObject& Icon(int n) { return screen.Find("OnCrossPromo" + std::to_string(n)); }
    LevelScreen screen;
};

TEST_F(CrossPromoStrip, EveryIconIsAButtonWithItsScalingAndTheFocusAreaSitsInTheMiddle) {
    for (int n = 1; n <= 16; ++n) {
        GameObject& icon = Icon(n);
        EXPECT_NE(icon.GetComponent<Button>(), nullptr);
        EXPECT_NE(icon.GetComponent<GameAdsScaling>(), nullptr);
        ASSERT_NE(icon.GetComponent<Collider2D>(), nullptr);
        // The focus area is the trigger and the icons are plain colliders, so the two roles must
        // not be swapped.
        EXPECT_FALSE(icon.GetComponent<Collider2D>()->isTrigger);
    }
    GameObject& focus = screen.Find("CrossPromoFocus");
    EXPECT_NE(focus.GetComponent<GameAds>(), nullptr);
    EXPECT_TRUE(focus.GetComponent<Collider2D>()->isTrigger);
    EXPECT_FLOAT_EQ(focus.transform().localPosition().x, 0.0f);
}

TEST_F(CrossPromoStrip, IconsStandStillWhileThePauseMenuIsOutOfView) {
    // The level runs unpaused here, so the menu is away. Neither a drift nor a log line from the
    // focus may appear in three seconds.
    const float x = Icon(1).transform().localPosition().x;
    screen.RunReal(3.0);
    EXPECT_FLOAT_EQ(Icon(1).transform().localPosition().x, x);
    EXPECT_EQ(screen.log().Count("log", "OnCrossPromo"), 0u);
}

TEST_F(CrossPromoStrip, BehindThePausedLevelTheIconsDriftThroughTheFocusAndGrowThere) {
    screen.RunReal(0.5);
    screen.ui().OnPause();
    screen.RunReal(1.5);  // the menu slides in on real time
    const float x = Icon(8).transform().localPosition().x;
    screen.RunReal(2.0);
    // The icons move left, so the old place minus the new one is positive: 60 a second for 2
    // seconds is 120. The level is paused meanwhile, so a drift on game time would fall far short.
    const float moved = x - Icon(8).transform().localPosition().x;
    EXPECT_NEAR(moved, 120.0f, 5.0f) << "60 reference pixels a second on real time";
    // Icon 9 started just right of the middle: it has passed through the focus by now.
    screen.RunReal(1.0);
    EXPECT_GE(screen.log().Count("log", "\"text\":\"OnCrossPromo9\""), 1u);
    float biggest = 0;
    // Which icon is in the focus depends on the moment, so the largest scale among all 16 is
    // taken. It must be visibly above 1 but not above 1.1.
    for (int n = 1; n <= 16; ++n) biggest = std::max(biggest, Icon(n).transform().localScale().x);
    EXPECT_GT(biggest, 1.02f);
    EXPECT_LE(biggest, 1.1f);
    // Every icon in sight stays within the strip as it comes round; the rest wait out of sight.
    int shown = 0;
    for (int n = 1; n <= 16; ++n) {
        // An icon that is waiting is switched off and may lie outside the strip, so only active
        // ones are measured.
        if (!Icon(n).activeSelf()) continue;
        ++shown;
        // With 47 added for the icon's own reach, its middle may be at most 573 from the centre of
        // the strip.
        EXPECT_LE(std::fabs(Icon(n).transform().localPosition().x) + 47.0f, 620.0f) << n;
    }
    // Between 10 and 15 icons must be active: enough to fill the strip, with at least one waiting
    // its turn.
    EXPECT_GE(shown, 10);
    EXPECT_LT(shown, 16);
}

}  // namespace
