// The map's "you are here": the route fits the map's box, and the marker follows the truck's place
// and heading without leaving the box.
#include "level/map_marker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "level/level_fixture.h"
#include "platform/physics/physics.h"
#include "platform/scene/ui.h"

using namespace hg;
using hg::test::LevelScreen;

namespace {

// The route runs 1000 units east to west and 170 north to south. With a margin of 10, the 240 by
// 180 box leaves 110 by 80 on either side of its middle, so the width is the tighter limit: 1000
// units must fit into 220, a scale of at most 0.22.
TEST(MapProjection, FitsALongRouteIntoTheBoxWithOneScale) {
    const std::vector<Vec2> route{{-400, -50}, {0, 0}, {600, 120}};
    const MapProjection p(route, {240, 180}, 10);
    for (Vec2 w : route) {
        const Vec2 m = p.ToMap(w);
        EXPECT_LE(std::fabs(m.x), 110.01f) << w.x;
        EXPECT_LE(std::fabs(m.y), 80.01f) << w.y;
    }
    // East is right and north (+Z) is up, at the same scale.
    const Vec2 a = p.ToMap({0, 0}), b = p.ToMap({100, 0}), c = p.ToMap({0, 100});
    EXPECT_GT(b.x, a.x);
    EXPECT_GT(c.y, a.y);
    EXPECT_NEAR(b.x - a.x, c.y - a.y, 1e-3f);
}

TEST(MapProjection, APointOffTheMapIsHeldAtTheEdge) {
    const MapProjection p({{0, 0}, {100, 100}}, {240, 180}, 10);
    // ToMap itself does not limit its result, Clip does. The point lies far to the south-east, so
    // x stops at 120 - 10 = 110 and y at -(90 - 10) = -80.
    const Vec2 far = p.Clip(p.ToMap({5000, -5000}));
    EXPECT_FLOAT_EQ(far.x, 110);
    EXPECT_FLOAT_EQ(far.y, -80);
}

TEST(MapMarker, EveryLevelsRouteStaysInsideTheMap) {
    for (int level : {1, 8, 16}) {
        LevelScreen screen({level});
        GameObject& map = screen.Find("Map");
        // The box size is the full width and height, while the dots are placed from its middle,
        // hence the factor 0.5 in the comparisons below.
        const Vec2 half = map.GetComponent<RectBox>()->size;
        for (GameObject* dot : map.children()) {
            const Vec3 at = dot->transform().localPosition();
            EXPECT_LE(std::fabs(at.x), half.x * 0.5f) << "level " << level << " " << dot->name();
            EXPECT_LE(std::fabs(at.y), half.y * 0.5f) << "level " << level << " " << dot->name();
        }
    }
}

TEST(MapMarker, FollowsTheTrucksPlaceAndHeading) {
    LevelScreen screen({1});
    GameObject& truck = *screen.engine().FindWithTag("PlayerTractor");
    GameObject& here = screen.Find("Map/YouAreHere");
    screen.Find("Map").SetActive(true);
    const Vec3 p = truck.transform().position();
    // Only the heading changes here: the truck stays in place and faces north, which gives a known
    // starting point for the move of 40 units east.
    TeleportObject(truck, {p.x, p.y, p.z}, 0);
    screen.Frames(2);
    const Vec3 before = here.transform().localPosition();
    TeleportObject(truck, {p.x + 40, p.y, p.z}, 90);
    screen.Frames(2);
    const Vec3 after = here.transform().localPosition();
    EXPECT_GT(after.x, before.x + 1) << "east on the map";
    // Facing east, the marker's up points right.
    const Vec3 up = here.transform().localRotation() * Vec3::Up();
    EXPECT_GT(up.x, 0.99f);
    TeleportObject(truck, {p.x + 9000, p.y, p.z}, 0);
    screen.Frames(2);
    EXPECT_LE(here.transform().localPosition().x, 120.0f) << "kept inside the box";
}

}  // namespace
