/*
 * Places a camera and tagged terrain tiles in an engine and checks which tiles the component
 * leaves drawn. Some tests ask ShouldDisplay about a single x and z, while others run frames and
 * read drawHeightmap after the component has judged the tiles by their corners. Tiles must exist
 * before the first frame, because tagged objects are collected once and a later tile is not picked
 * up.
 */
#include "level/terrain_switch.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

using namespace hg;

namespace {

// A camera at the origin looking along +Z, and terrain tiles 100 x 100 placed by their corner.
struct Ground {
    Ground() { camera.transform().SetPosition({0, 0, 0}); }
    // x and z give the corner with the lowest coordinates, so Tile(-50, -60) covers z from -60 to
    // 40 and lies on both sides of the camera.
    Terrain& Tile(float x, float z, Vec3 size = {100, 40, 100}) {
        GameObject& o = engine.CreateObject("Tile");
        o.SetTag("Terrain");
        o.transform().SetPosition({x, -20, z});
        Terrain& t = o.AddComponent<Terrain>();
        t.size = size;
        return t;
    }
    TerrainSwitch& Switch() {
        GameObject& rig = engine.CreateObject("CameraRig");
        TerrainSwitch& s = rig.AddComponent<TerrainSwitch>();
        s.attachedTransform = camera;
        return s;
    }
    Engine engine;
    // Must stay below engine: members are initialised in declaration order, and this one calls
    // into the engine.
    GameObject& camera = engine.CreateObject("Camera");
};

}  // namespace

TEST(TerrainSwitch, ShouldDisplayDecidesByTheBehindPlaneAndTheDistance) {
    struct Case {
        float x, z;
        bool checkDistance;
        bool visible;
        const char* why;
    };
    // 900 and 1200 are the legs of a right triangle with hypotenuse 1500, so that point sits
    // exactly on the limit, and 0.1 more in z passes it. Both borders count as visible.
    const Case cases[] = {
        {0, 10, true, true, "in front"},
        {50, 0, true, true, "exactly on the local z = 0 plane"},
        {50, -0.01f, true, false, "just behind"},
        {900, 1200, true, true, "exactly at the distance limit"},
        {900, 1200.1f, true, false, "just beyond the limit"},
        {900, 1200.1f, false, true, "beyond the limit without the distance test"},
        {0, -5000, false, false, "behind without the distance test"},
    };
    for (const Case& c : cases) {
        Ground g;
        TerrainSwitch& s = g.Switch();
        s.CheckDistance = c.checkDistance;
        EXPECT_EQ(s.ShouldDisplay(c.x, c.z), c.visible) << c.why;
    }
}

TEST(TerrainSwitch, HeightNeverMattersAndTheReferencesTurnDoes) {
    Ground g;
    TerrainSwitch& s = g.Switch();
    g.camera.transform().SetPosition({0, 500, 0});
    // With height included the distance would be about 1581, beyond 1500, so a true result shows
    // that only x and z are measured.
    EXPECT_TRUE(s.ShouldDisplay(900, 1200)) << "measured at the reference's own height";
    g.camera.transform().SetRotation(Quat::Euler(0, 90, 0));  // now looking along +X
    // After the quarter turn a point's depth is its world x: -1 is just behind and 1 just ahead,
    // whatever z is.
    EXPECT_FALSE(s.ShouldDisplay(-1, 500));
    EXPECT_TRUE(s.ShouldDisplay(1, -500));
}

TEST(TerrainSwitch, ATileIsHiddenOnlyWhenAllFourCornersAreOutOfSight) {
    Ground g;
    Terrain& behind = g.Tile(-50, -100.5f);   // far edge at z = -0.5
    Terrain& onThePlane = g.Tile(-50, -100);  // far edge exactly at z = 0
    Terrain& straddling = g.Tile(-50, -60);
    // The near corners at x = -2000 and x = 2000 are both about 2000 away, so all four fail
    // although the middle of the edge is close.
    Terrain& beyondCorners = g.Tile(-2000, 10, {4000, 40, 4000});  // its near edge passes 10 m ahead
    Terrain& atTheLimit = g.Tile(800, 1100);                       // nearest corner (800, 1100) within 1500
    Terrain& farCorner = g.Tile(900, 1200);                        // nearest corner exactly at 1500
    Terrain& beyond = g.Tile(901, 1200);
    g.Switch();
    g.engine.RunFrame();
    EXPECT_FALSE(behind.drawHeightmap);
    EXPECT_TRUE(onThePlane.drawHeightmap);
    EXPECT_TRUE(straddling.drawHeightmap);
    EXPECT_FALSE(beyondCorners.drawHeightmap) << "only the corners are measured";
    EXPECT_TRUE(atTheLimit.drawHeightmap);
    EXPECT_TRUE(farCorner.drawHeightmap);
    EXPECT_FALSE(beyond.drawHeightmap);
}

TEST(TerrainSwitch, WithoutTheDistanceTestOnlyTheBehindTestHides) {
    Ground g;
    Terrain& far = g.Tile(-2000, 10, {4000, 40, 4000});
    Terrain& behind = g.Tile(-50, -3000);
    TerrainSwitch& s = g.Switch();
    s.CheckDistance = false;
    g.engine.RunFrame();
    EXPECT_TRUE(far.drawHeightmap);
    EXPECT_FALSE(behind.drawHeightmap);
}

TEST(TerrainSwitch, TilesFollowTheCameraFrameByFrame) {
    Ground g;
    Terrain& tile = g.Tile(-50, 200);
    g.Switch();
    g.engine.RunFrame();
    EXPECT_TRUE(tile.drawHeightmap);
    // The tile now lies wholly behind. Turning back afterwards shows that a hidden tile is still
    // judged in later frames.
    g.camera.transform().SetRotation(Quat::Euler(0, 180, 0));
    g.engine.RunFrame();
    EXPECT_FALSE(tile.drawHeightmap);
    g.camera.transform().SetRotation(Quat::Identity());
    g.engine.RunFrame();
    EXPECT_TRUE(tile.drawHeightmap);
}

TEST(TerrainSwitch, ATaggedObjectWithoutTerrainIsSkippedAndLaterTilesAreNotHandled) {
    Ground g;
    GameObject& bare = g.engine.CreateObject("Rock");
    bare.SetTag("Terrain");
    Terrain& tile = g.Tile(-50, -500);
    TerrainSwitch& s = g.Switch();
    g.engine.RunFrame();
    EXPECT_EQ(s.terrains.size(), 2u);
    EXPECT_FALSE(tile.drawHeightmap);
    Terrain& late = g.Tile(-50, -900);  // appears after the collection
    // This tile is behind the camera yet stays drawn, since it is not among the collected ones.
    // The direct call below hides it, so ProcessTerrain does not need the object to be in the
    // list.
    g.engine.RunFrame();
    g.engine.RunFrame();
    EXPECT_TRUE(late.drawHeightmap);
    // ProcessTerrain on the bare object does nothing.
    s.ProcessTerrain(bare);
    s.ProcessTerrain(late.gameObject());
    EXPECT_FALSE(late.drawHeightmap);
}

TEST(TerrainSwitch, WithoutAReferenceEveryTileIsDrawn) {
    Ground g;
    Terrain& behind = g.Tile(-50, -500);
    // Starting from false makes the check prove that the component writes true, not merely that it
    // leaves the flag alone.
    behind.drawHeightmap = false;
    TerrainSwitch& s = g.Switch();
    s.attachedTransform = ObjRef();
    g.engine.RunFrame();
    EXPECT_TRUE(behind.drawHeightmap);
    EXPECT_TRUE(s.ShouldDisplay(0, -500));
}
