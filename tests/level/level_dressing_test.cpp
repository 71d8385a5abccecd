// The dressing of the levels' worlds: each in its setting's look, with its road, and with every prop,
// wall and barrier beside the road rather than on it, clear of the trailer's lane and the parking bay,
// and none of it solid.
#include "level/level_dressing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "level/birds.h"
#include "level/gait.h"
#include "level/level_fixture.h"
#include "level/level_road.h"
#include "level/level_world.h"
#include "level/rig_effects.h"
#include "level/world_settings.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene/render.h"
#include "platform/scene/scenery.h"

using namespace hg;
using namespace hg::test;

namespace {

// Collects the components of type T on the root and on the objects beneath it, using a stack of
// objects still to visit instead of recursion. Later children come out before earlier ones, so
// callers should not rely on the order. The pointers are borrowed from the objects.
template <class T>
std::vector<T*> AllBelow(GameObject& root) {
    std::vector<T*> out;
    std::vector<GameObject*> todo{&root};
    while (!todo.empty()) {
        GameObject* o = todo.back();
        todo.pop_back();
        for (T* c : o->GetComponents<T>()) out.push_back(c);
        for (GameObject* child : o->children()) todo.push_back(child);
    }
    return out;
}

// The corners and middle of a piece's footprint on the ground.
std::vector<Vec2> Footprint(const SceneryPiece& p) {
    const bool round = p.shape == Visual::Shape::Sphere || p.shape == Visual::Shape::Cylinder ||
                       p.shape == Visual::Shape::Cone;
    std::vector<Vec2> out{{p.position.x, p.position.z}};
    const float hx = p.size.x * 0.5f, hz = p.size.z * 0.5f;
    for (float sx : {-1.0f, 0.0f, 1.0f})
        for (float sz : {-1.0f, 0.0f, 1.0f}) {
            // A round piece does not reach the corners of its bounding box, so these are skipped:
            // a cylinder 2 wide ends 1 from its middle, while the corner lies 1.41 away. A box
            // gives ten points and a round piece six, with the middle listed twice in both.
            if (round && sx != 0 && sz != 0) continue;
            // The offset is turned by the piece's rotation before height is dropped, so a wall
            // standing askew is tested where it really stands.
            const Vec3 corner = p.position + p.rotation * Vec3{sx * hx, 0, sz * hz};
            out.push_back({corner.x, corner.z});
        }
    return out;
}

// Builds a level's world in a bare engine, without booting a screen or running a frame. The engine
// and the data are declared ahead of `root` because the constructor's body needs both to build it.
// `root` is a plain pointer and does not keep the level alive.
struct BuiltLevel {
    Engine engine;
    LevelData data;
    GameObject* root = nullptr;
    explicit BuiltLevel(int n) : data(LoadLevelFile(LevelFilePath(n), n).level) {
        root = BuildLevelWorld(engine, data, 1.2f).level.get();
    }
};

class LevelDressing : public testing::TestWithParam<int> {};

TEST_P(LevelDressing, IsDressedInItsSettingWithARoadAndNothingSolid) {
    BuiltLevel l(GetParam());
    const SettingLook& look = LookOfSetting(l.data.setting);
    std::vector<WorldLook*> looks = AllBelow<WorldLook>(*l.root);
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_FLOAT_EQ(looks[0]->farHills.g, look.farHills.g);
    for (GroundLook* g : AllBelow<GroundLook>(*l.root)) {
        EXPECT_FLOAT_EQ(g->meadow.r, look.meadow.r);
        // The wear list must have one entry for each height sample of the terrain on the same
        // object.
        EXPECT_EQ(g->wear.size(), g->gameObject().GetComponent<Terrain>()->heights.size());
    }
    EXPECT_GT(AllBelow<GroundStrips>(*l.root).size(), 1u) << "a road in pieces";
    size_t pieces = 0;
    for (Scenery* s : AllBelow<Scenery>(*l.root)) pieces += s->pieces.size();
    EXPECT_GT(pieces, 200u);
    // The search for solid parts is limited to the World child, since the level's zones carry box
    // colliders of their own.
    GameObject& world = *l.root->FindChild("World");
    EXPECT_TRUE(AllBelow<Collider>(world).empty()) << "the dressing is looks only";
    EXPECT_TRUE(AllBelow<Rigidbody>(world).empty());
}

TEST_P(LevelDressing, KeepsItsScenerySidesOffTheRoadTheTrailersLaneAndTheBay) {
    BuiltLevel l(GetParam());
    const RouteGeometry route(l.data.route);
    // The limit is measured from the middle of the road: half the paved width plus the shoulder.
    // The check below gives 0.05 of leeway.
    const float verge = PavedHalfWidth(l.data.terrain) + kShoulderWidth;
    const LevelPose& t = l.data.trailerStart;
    // A heading and its right-hand direction form a local frame. Dot products with them turn a
    // world offset into a distance along and a distance aside, whichever way the trailer or the
    // bay faces. The y of these Vec2 values holds the world's z.
    const Vec2 th = HeadingOf(t.yawDeg), tr = RightOf(th);
    const LevelZone& bay = l.data.parking;
    const Vec2 bh = HeadingOf(bay.yawDeg), br = RightOf(bh);
    // A Scenery that casts no shadows is passed over whole, so a standing piece added to one would
    // escape all three checks below.
    for (Scenery* s : AllBelow<Scenery>(*l.root)) {
        if (!s->castsShadows) continue;  // paint and water lie flat
        for (const SceneryPiece& p : s->pieces)
            for (Vec2 q : Footprint(p)) {
                // ASSERT ends the test at the first bad point, so one misplaced row of props gives
                // one message and not hundreds.
                ASSERT_GT(route.NearestTo(q).distance, verge - 0.05f)
                    << "level " << l.data.number << ": a piece on the road at " << q.x << ", " << q.y;
                // The trailer and the lane in front of it where the truck lines up and reverses.
                const Vec2 d{q.x - t.position.x, q.y - t.position.z};
                // The lane kept free reaches from 10 behind the trailer's start to 30 ahead, and
                // 2.6 to each side. A point 12 ahead and 2 aside fails, while one 12 ahead and 3
                // aside passes.
                const float along = d.x * th.x + d.y * th.y, aside = d.x * tr.x + d.y * tr.y;
                ASSERT_FALSE(along > -10 && along < 30 && std::fabs(aside) < 2.6f)
                    << "level " << l.data.number << ": a piece in the trailer's lane at " << along << ", "
                    << aside;
                // The bay is tested the same way in its own frame: size.z is its length along the
                // heading and size.x its width, halved because the offset is taken from its
                // centre.
                const Vec2 e{q.x - bay.center.x, q.y - bay.center.z};
                ASSERT_FALSE(std::fabs(e.x * bh.x + e.y * bh.y) < bay.size.z * 0.5f &&
                             std::fabs(e.x * br.x + e.y * br.y) < bay.size.x * 0.5f)
                    << "level " << l.data.number << ": a piece in the parking bay";
            }
    }
}

// Range leaves out its end value, so this runs levels 1 to 16.
INSTANTIATE_TEST_SUITE_P(Levels, LevelDressing, testing::Range(1, 17));

// A pond's mud and water are ovals laid on the ground in bands that each run its whole length, so
// that its edge is one smooth line on any slope, not a staircase of slices.
TEST(Ponds, RunTheirWholeLengthWithoutSteps) {
    BuiltLevel l(16);
    int ponds = 0;
    for (const GroundStrips* water : AllBelow<GroundStrips>(*l.root)) {
        // The road is made of GroundStrips as well, so ponds are picked out by their object's
        // name.
        if (water->gameObject().name() != "Pond") continue;
        ++ponds;
        for (const GroundStrip& strip : water->strips) {
            ASSERT_GE(strip.left.size(), 9u);
            // The distance between the two ends tells a long band from a short slice, and the gaps
            // between neighbouring points below show that the edge has no jumps. Heights are left
            // out of both, so a sloping bank does not count as a step.
            const Vec3 a = strip.left.front(), b = strip.left.back();
            EXPECT_GT(std::hypot(b.x - a.x, b.z - a.z), 10.0f) << "a slice, not a band";
            for (size_t i = 1; i < strip.left.size(); ++i) {
                const Vec3 p = strip.left[i - 1], q = strip.left[i];
                EXPECT_LT(std::hypot(q.x - p.x, q.z - p.z), 2.0f) << "a step in the edge";
            }
        }
    }
    EXPECT_EQ(ponds, 4);
}

TEST(Puffs, GrowRiseAndFadeAndTheOldestMakesRoom) {
    Puffs puffs;
    puffs.maxPuffs = 3;
    // The four puffs stand at x 0 to 3 and live 1, 2, 3 and 4 seconds. With room for three, the
    // fourth pushes out the one at x 0, though none has aged yet.
    for (int i = 0; i < 4; ++i) {
        Puffs::Puff p;
        p.position = {static_cast<float>(i), 0, 0};
        p.life = 1.0f + static_cast<float>(i);
        puffs.Emit(p);
    }
    ASSERT_EQ(puffs.puffs().size(), 3u);
    EXPECT_FLOAT_EQ(puffs.puffs().front().position.x, 1.0f) << "the first one made room";
    // The two steps make 2.5 seconds, which ends the puff of two seconds and leaves those of three
    // and four.
    puffs.Step(1.25f);
    puffs.Step(1.25f);
    ASSERT_EQ(puffs.puffs().size(), 2u) << "the puff of two seconds is gone";
    EXPECT_GT(puffs.puffs().front().size, 0.5f);
    EXPECT_GT(puffs.puffs().front().position.y, 0.0f);
    puffs.Step(10);
    EXPECT_TRUE(puffs.puffs().empty());
}

TEST(StreetLamps, ShineAtNightOnly) {
    for (bool night : {false, true}) {
        // A stored Day of 1 means night and 2 means day. It is written through the callback
        // because the screen has to find it when it boots.
        LevelScreen screen({1}, [night] { Prefs::SetInt("Day", night ? 1 : 2); });
        screen.Frames(3);
        int lit = 0, shown = 0;
        for (Light* light : screen.engine().FindObjectsOfType<Light>())
            if (light->gameObject().name() == "StreetLamp" && light->gameObject().activeInHierarchy()) ++lit;
        for (Scenery* s : screen.engine().FindObjectsOfType<Scenery>())
            if (s->emissive && s->gameObject().activeInHierarchy()) ++shown;
        // Comparing `lit > 0` with `night` checks both directions: some lamp must shine at night,
        // and not a single one by day.
        EXPECT_EQ(lit > 0, night) << "lights at night " << night;
        EXPECT_EQ(shown > 0, night) << "glowing heads at night " << night;
    }
}

TEST(RigEffects, DustRisesBehindTheWheelsOnGravelAndNotWhileStanding) {
    LevelScreen screen({2});
    // Dust depends on the road's surface. If the level file changes to another one, this stops the
    // test here with a clear cause.
    ASSERT_EQ(LoadLevelFile(LevelFilePath(2), 2).level.road, "gravel");
    GameObject& truck = *screen.engine().FindWithTag("PlayerTractor");
    RigEffects& fx = *truck.GetComponent<RigEffects>();
    EXPECT_TRUE(fx.gravelRoad);
    screen.RunReal(1.0);
    ASSERT_NE(fx.puffs(), nullptr);
    EXPECT_TRUE(fx.puffs()->puffs().empty()) << "standing still, no throttle";
    VehicleInput::Set(1, 0, 0);
    screen.RunReal(3.0);
    // The input is set through a static call and does not belong to this screen, so it is put back
    // to zero before it can drive the truck of a later test.
    VehicleInput::Set(0, 0, 0);
    size_t dust = 0, smoke = 0;
    // The puffs carry no kind, so they are told apart by opacity: above 0.4 counts as dust, the
    // rest as smoke. A change to either colour's alpha can move puffs from one count to the other.
    for (const Puffs::Puff& p : fx.puffs()->puffs()) (p.color.a > 0.4f ? dust : smoke) += 1;
    EXPECT_GT(dust, 10u);
    EXPECT_GT(smoke, 3u);
}

TEST(FarmWalkers, CowsSwingTheirLegsAndTractorWheelsRoll) {
    LevelScreen screen({1});
    GameObject* cow = screen.engine().FindByName("Levels/Cow");
    ASSERT_NE(cow, nullptr);
    std::vector<Quat> before;
    Gait& gait = *cow->GetComponent<Gait>();
    ASSERT_EQ(gait.legs.size(), 4u);
    // Two seconds of walking bring the cow into its stride; the leg is then sampled twice, 0.3
    // seconds apart.
    screen.RunReal(2.0);
    const Quat a = gait.legs[0].leg->transform().localRotation();
    screen.RunReal(0.3);
    const Quat b = gait.legs[0].leg->transform().localRotation();
    EXPECT_GT(gait.travelled(), 1.0f);
    // The dot product of two rotations is 1 or -1 when they are equal, hence the absolute value.
    // Below 0.9999 the leg has turned by more than about 1.6 degrees.
    EXPECT_LT(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 0.9999f) << "the leg swings";
}

TEST(Birds, WheelHighOverTheYardAndFlap) {
    LevelScreen screen({1});
    Birds* birds = screen.engine().FindObjectOfType<Birds>();
    ASSERT_NE(birds, nullptr);
    ASSERT_FALSE(birds->flock.empty());
    GameObject& bird = *birds->flock[0].body;
    screen.RunReal(0.5);
    const Vec3 a = bird.transform().position();
    // The wing's local rotation is compared, so the bird's own turning in flight does not pass for
    // a flap.
    const Quat wing = birds->flock[0].leftWing->transform().localRotation();
    screen.RunReal(1.0);
    const Vec3 b = bird.transform().position();
    EXPECT_GT(Vec3::Distance(a, b), 3.0f) << "it flies";
    // Height is measured from the Birds object, not from the world's zero, as the ground may lie
    // at any level.
    EXPECT_GT(b.y - birds->transform().position().y, 20.0f) << "high up";
    const Quat now = birds->flock[0].leftWing->transform().localRotation();
    // This limit is finer than the cow's: below 0.99999 means a turn of more than about half a
    // degree.
    EXPECT_LT(std::fabs(wing.x * now.x + wing.y * now.y + wing.z * now.z + wing.w * now.w), 0.99999f);
}

}  // namespace
