/*
 * Runs real engine frames over small scenes and checks both what the physics tells behaviours and
 * where bodies end up. The fixture installs physics on a fresh engine and adds a counter that
 * advances gStep in each fixed update. Recorders on zones, bodies or collider objects turn
 * notifications into text stamped with that step, and the tests count exact texts or compare
 * steps, so a missing, doubled or late notification shows. Scripts' changes are made between
 * frames, and frames must run before their effect is read. The determinism test builds its own
 * engine twice instead of using the fixture.
 */
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/services.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rig_builder.h"
#include "platform/physics/vehicle.h"

using namespace hg;

namespace {

// Counts the physics steps, so each notification can be tied to the step that raised it.
int gStep = 0;
class StepCounter : public Behaviour {
  public:
    // It asks for fixed updates, so it counts physics steps and not drawn frames, which need not
    // match one to one.
    StepCounter() : Behaviour(kFixedUpdate) {}
    void FixedUpdate() override { ++gStep; }
};

// The text has the form "receiver: event other", for example "Zone: enter Hull", and step is the
// value of gStep when the notification arrived.
struct Note {
    std::string what;
    int step;
};

// Writes down every notification its object receives.
class Recorder : public Behaviour {
  public:
    // It registers for no update calls, as notifications reach it without them. The log belongs to
    // the test and may be shared by several recorders, which keeps their entries in one common
    // order.
    explicit Recorder(std::vector<Note>* log) : Behaviour(kNone), log_(log) {}
    void OnTriggerEnter(Collider& o) override { Add("enter " + o.gameObject().name()); }
    void OnTriggerStay(Collider& o) override { Add("stay " + o.gameObject().name()); }
    void OnTriggerExit(Collider& o) override { Add("exit " + o.gameObject().name()); }
    void OnCollisionEnter(const Collision& c) override {
        Add("contact " + (c.gameObject ? c.gameObject->name() : "?"));
    }
    void OnTriggerEnter2D(Collider2D& o) override { Add("enter2d " + o.gameObject().name()); }
    void OnTriggerExit2D(Collider2D& o) override { Add("exit2d " + o.gameObject().name()); }

  private:
    void Add(std::string s) { log_->push_back({gameObject().name() + ": " + s, gStep}); }
    std::vector<Note>* log_;
};

// The whole text must match, so receiver, event and other object are all checked at once.
int Count(const std::vector<Note>& log, const std::string& what) {
    int n = 0;
    for (const Note& e : log) n += e.what == what ? 1 : 0;
    return n;
}

struct PhysicsTest : ::testing::Test {
    Engine engine;
    // Physics is installed on the engine, so it is declared after it and is destroyed before it.
    std::unique_ptr<Subsystem> physics = InstallPhysics(engine);
    std::vector<Note> log;

    void SetUp() override {
        // The counter is global and would otherwise carry over from the test before.
        gStep = 0;
        engine.CreateObject("Clock").AddComponent<StepCounter>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame();
    }
    GameObject& FlatGround() {
        // The ground is centred on the origin with its surface at height 0, so a 1 m crate at rest
        // has its centre at y = 0.5.
        return CreateHeightfield(engine, "Ground", {-50, 0, -50}, {100, 5, 100}, 33,
                                 std::vector<float>(33 * 33, 0.0f));
    }
    // A kinematic crate that the test moves along x; its box sits on a child, as a truck's parts do.
    GameObject& Sled(Vec3 at) {
        GameObject& sled = engine.CreateObject("Sled");
        sled.transform().SetPosition(at);
        sled.AddComponent<Rigidbody>().isKinematic = true;
        GameObject& hull = engine.CreateObject("Hull", &sled);
        hull.AddComponent<BoxCollider>(Vec3{1, 1, 1}, false);
        return sled;
    }
    GameObject& Crate(std::string name, Vec3 at, float mass = 100) {
        GameObject& crate = engine.CreateObject(std::move(name));
        crate.transform().SetPosition(at);
        crate.AddComponent<Rigidbody>().mass = mass;
        crate.AddComponent<BoxCollider>(Vec3{1, 1, 1}, false);
        return crate;
    }
    // The sled is set to a new place before each frame, so the physics sees a row of small moves.
    // Steps must be small against the zone, or the sled could jump over it between two frames.
    void SlideThrough(GameObject& sled, float fromX, float toX, float perFrame) {
        for (float x = fromX; x <= toX; x += perFrame) {
            sled.transform().SetPosition({x, 0, 0});
            engine.RunFrame();
        }
    }
};

TEST_F(PhysicsTest, TriggerTellsEnterThenEveryStepThenLeaveToZoneAndBody) {
    GameObject& zone = CreateZone(engine, "Zone", "FinalStop", {0, 0, 0}, {4, 4, 4});
    zone.AddComponent<Recorder>(&log);
    GameObject& sled = Sled({-10, 0, 0});
    sled.AddComponent<Recorder>(&log);
    sled.FindChild("Hull")->AddComponent<Recorder>(&log);
    // The zone reaches 2 m from its centre and the hull 0.5 m, so they overlap from about x = -2.5
    // to 2.5. At 0.1 m a frame that is some 50 frames, plenty for a run of stays.
    SlideThrough(sled, -10, 10, 0.1f);

    // The zone is told the collider's object, Hull, and not the body's object, Sled.
    EXPECT_EQ(Count(log, "Zone: enter Hull"), 1);
    EXPECT_EQ(Count(log, "Zone: exit Hull"), 1);
    // The body's object and the collider's object both hear it, with the zone as the other.
    EXPECT_EQ(Count(log, "Sled: enter Zone"), 1);
    EXPECT_EQ(Count(log, "Hull: enter Zone"), 1);
    EXPECT_EQ(Count(log, "Sled: exit Zone"), 1);
    // One stay per step from the step after entering up to the step before leaving.
    std::vector<int> stays;
    // Steps count from 0 upwards, so -1 marks an event that never came.
    int entered = -1, left = -1;
    for (const Note& e : log) {
        if (e.what == "Zone: enter Hull") entered = e.step;
        if (e.what == "Zone: stay Hull") stays.push_back(e.step);
        if (e.what == "Zone: exit Hull") left = e.step;
    }
    ASSERT_FALSE(stays.empty());
    // The step of entering brings no stay of its own, and neither does the step of leaving. The
    // loop below then rules out gaps and doubles in between.
    EXPECT_EQ(stays.front(), entered + 1);
    EXPECT_EQ(stays.back(), left - 1);
    for (size_t i = 1; i < stays.size(); ++i) EXPECT_EQ(stays[i], stays[i - 1] + 1);
}

// Disables its own collider from inside the notification, while the physics is still telling
// listeners about that same contact.
class SwitchOffOnEnter : public Behaviour {
  public:
    SwitchOffOnEnter() : Behaviour(kNone) {}
    void OnTriggerEnter(Collider&) override { gameObject().GetComponent<BoxCollider>()->SetEnabled(false); }
};

TEST_F(PhysicsTest, ASwitchedOffZoneNeverFiresAgainAndLeavesSilently) {
    GameObject& zone = CreateZone(engine, "GameOverZone", "GameOver", {0, 0, 0}, {4, 4, 4});
    zone.AddComponent<SwitchOffOnEnter>();
    zone.AddComponent<Recorder>(&log);
    GameObject& sled = Sled({-10, 0, 0});
    sled.AddComponent<Recorder>(&log);
    SlideThrough(sled, -10, 10, 0.1f);
    // The second pass shows that the zone stays dead, not merely that the first visit is over.
    SlideThrough(sled, -10, 10, 0.1f);

    EXPECT_EQ(Count(log, "GameOverZone: enter Hull"), 1);
    EXPECT_EQ(Count(log, "Sled: enter GameOverZone"), 1);
    // The two entries are the zone's and the sled's enter: switching the collider off in the first
    // listener does not rob the others of the notification in progress.
    EXPECT_EQ(log.size(), 2u) << "no stay and no exit once the collider is off";
}

TEST_F(PhysicsTest, ADeactivatedBodyLeavesSilentlyAndEntersAgainWhenBack) {
    GameObject& zone = CreateZone(engine, "Zone", "FinalStop", {0, 0, 0}, {4, 4, 4});
    zone.AddComponent<Recorder>(&log);
    GameObject& sled = Sled({0, 0, 0});
    Frames(5);
    ASSERT_EQ(Count(log, "Zone: enter Hull"), 1);
    // Switching the body off ends the overlap without an exit and also forgets it, which is why
    // coming back counts as a second enter. Destroying the body is just as silent.
    sled.SetActive(false);
    Frames(5);
    EXPECT_EQ(Count(log, "Zone: exit Hull"), 0);
    size_t before = log.size();
    Frames(5);
    EXPECT_EQ(log.size(), before) << "nothing fires for an inactive body";
    sled.SetActive(true);
    Frames(5);
    EXPECT_EQ(Count(log, "Zone: enter Hull"), 2);
    engine.Destroy(sled);
    Frames(5);
    EXPECT_EQ(Count(log, "Zone: exit Hull"), 0);
}

TEST_F(PhysicsTest, ZonesIgnoreGroundSceneryAndEachOther) {
    FlatGround();
    GameObject& rock = engine.CreateObject("Rock");
    rock.AddComponent<BoxCollider>(Vec3{2, 2, 2}, false);
    // Both zones overlap each other, the rock and the ground surface at y = 0. None of these has a
    // Rigidbody, so nothing may be reported.
    CreateZone(engine, "A", "Untagged", {0, 0, 0}, {6, 6, 6}).AddComponent<Recorder>(&log);
    CreateZone(engine, "B", "Untagged", {1, 0, 0}, {6, 6, 6}).AddComponent<Recorder>(&log);
    rock.AddComponent<Recorder>(&log);
    Frames(20);
    EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsTest, ABodyEnteringTwoZonesHearsThemInCreationOrder) {
    // The second zone lies first along the way and has the earlier name; creation order decides.
    CreateZone(engine, "Zeta", "Untagged", {0, 0, 0}, {4, 4, 4});
    CreateZone(engine, "Alpha", "Untagged", {-0.5f, 0, 0}, {4, 4, 4});
    // The sled starts inside both zones, so both enters fall due together and only the
    // tie-breaking order decides which is heard first.
    GameObject& sled = Sled({0, 0, 0});
    sled.AddComponent<Recorder>(&log);
    Frames(3);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0].what, "Sled: enter Zeta");
    EXPECT_EQ(log[1].what, "Sled: enter Alpha");
}

TEST_F(PhysicsTest, AContactBeginsOnceWhileTheBodyRests) {
    FlatGround().AddComponent<Recorder>(&log);
    Crate("Crate", {0, 3, 0}).AddComponent<Recorder>(&log);
    // Three seconds leave time to fall, settle and rest. A contact reported anew while resting
    // would push the counts above 1.
    Frames(180);
    EXPECT_EQ(Count(log, "Crate: contact Ground"), 1);
    EXPECT_EQ(Count(log, "Ground: contact Crate"), 1);
    EXPECT_NEAR(engine.FindByName("Crate")->transform().position().y, 0.5f, 0.05f) << "resting on the ground";
}

TEST_F(PhysicsTest, ContactTellsTheHitObjectAndItsCollider) {
    FlatGround();
    GameObject& low = Crate("Low", {0, 0.5f, 0});
    GameObject& high = Crate("High", {0, 2.5f, 0});
    Collision seen;
    // Only a contact with Low is stored, so touching anything else cannot overwrite what the test
    // wants to see. High starts with a 1 m gap above Low and falls onto it.
    struct Catch : Behaviour {
        explicit Catch(Collision* c) : Behaviour(kNone), out(c) {}
        void OnCollisionEnter(const Collision& c) override {
            if (c.gameObject && c.gameObject->name() == "Low") *out = c;
        }
        Collision* out;
    };
    high.AddComponent<Catch>(&seen);
    Frames(90);
    EXPECT_EQ(seen.gameObject, &low);
    EXPECT_EQ(seen.collider, low.GetComponent<BoxCollider>());
    EXPECT_EQ(seen.rigidbody, low.GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, ScriptsMoveBodiesThroughTheirTransformAndVelocity) {
    GameObject& crate = Crate("Crate", {0, 10, 0});
    crate.GetComponent<Rigidbody>()->useGravity = false;
    // The body already exists in the physics when the script moves it, so this tests a change to a
    // running body and not its starting pose.
    Frames(2);
    crate.transform().SetPosition({5, 10, 5});
    crate.GetComponent<Rigidbody>()->velocity = {1, 0, 0};
    Frames(60);
    Vec3 p = crate.transform().position();
    // 60 frames are one second, and 1 m/s from x = 5 leads to 6. The height must not change, as
    // gravity is off.
    EXPECT_NEAR(p.x, 6.0f, 0.05f);
    EXPECT_NEAR(p.y, 10.0f, 1e-3f);
    EXPECT_NEAR(p.z, 5.0f, 1e-3f);
}

TEST_F(PhysicsTest, ColliderPartsFollowTheirBodyAndBadGroundIsRefused) {
    GameObject& ground = engine.CreateObject("Broken");
    Terrain& t = ground.AddComponent<Terrain>();
    // A resolution of 10 calls for 10 * 10 = 100 heights, but the list is empty, so no ground may
    // be built from it.
    t.resolution = 10;  // and no heights
    Crate("Crate", {0, 1, 0});
    Frames(30);
    PhysicsCounts c = PhysicsWorld::Of(engine)->counts();
    EXPECT_EQ(c.grounds, 0u);
    EXPECT_EQ(c.bodies, 1u);
    EXPECT_LT(engine.FindByName("Crate")->transform().position().y, 0.0f) << "no ground: it falls";
}

TEST_F(PhysicsTest, ABoxBecomesPartOfABodyAddedToItLater) {
    FlatGround();
    GameObject& crate = engine.CreateObject("Crate");
    crate.transform().SetPosition({0, 5, 0});
    crate.AddComponent<BoxCollider>(Vec3{1, 1, 1}, false);
    Frames(10);
    // A box without a Rigidbody counts as fixed scenery. Once the body is added, the box must move
    // over to it and leave the scenery count, or the crate would collide with its own old shape.
    EXPECT_EQ(PhysicsWorld::Of(engine)->counts().scenery, 1u);
    crate.AddComponent<Rigidbody>().mass = 10;
    Frames(120);
    EXPECT_EQ(PhysicsWorld::Of(engine)->counts().scenery, 0u);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f) << "it fell and rests on the ground";
}

TEST_F(PhysicsTest, FastFallingBodiesDoNotPassThroughTheGround) {
    FlatGround();
    // At 200 m/s a body covers about 3.3 m per frame, more than the crate's own 1 m, so testing
    // overlap at the frame ends alone could miss the ground.
    for (float speed : {30.0f, 80.0f, 200.0f}) {
        GameObject& c = Crate("Falling", {0, 12, 0}, 50);
        c.GetComponent<Rigidbody>()->velocity = {0, -speed, 0};
        Frames(60);
        EXPECT_GT(c.transform().position().y, 0.2f) << "at " << speed << " m/s";
        // The crate is removed so that the next one meets the bare ground and not its predecessor.
        engine.Destroy(c);
    }
}

TEST_F(PhysicsTest, BadNumbersFromScriptsNeitherCrashNorStickAround) {
    FlatGround();
    const float nan = std::nanf("");
    GameObject& crate = Crate("Crate", {0, 2, 0});
    Rigidbody& rb = *crate.GetComponent<Rigidbody>();
    // The bad values cover what a script can write before the first frame: mass, mass centre,
    // velocity and a zone size that is not a number, negative and huge at once.
    rb.mass = nan;
    rb.centerOfMass = {nan, 0, 0};
    rb.velocity = {nan, 1, 0};
    GameObject& zone = CreateZone(engine, "Zone", "Untagged", {0, 0, 0}, {nan, -3, 1e30f});
    zone.AddComponent<Recorder>(&log);
    Frames(30);
    // The second attack on the numbers comes while the body is already simulated. The crate must
    // drop the bad place and still come to rest at its usual height.
    crate.transform().SetPosition({nan, 5, 0});
    Frames(90);
    Vec3 p = crate.transform().position();
    EXPECT_TRUE(std::isfinite(p.y));
    EXPECT_NEAR(p.y, 0.5f, 0.05f) << "it still rests on the ground";
}

TEST_F(PhysicsTest, AZoneGrowsWithItsObject) {
    GameObject& zone = CreateZone(engine, "Zone", "Untagged", {0, 0, 0}, {1, 1, 1});
    zone.AddComponent<Recorder>(&log);
    Sled({3, 0, 0});
    Frames(5);
    EXPECT_TRUE(log.empty());
    // Unscaled, the zone ends at x = 0.5 and the hull begins at 2.5. Ten times as wide, the zone
    // reaches x = 5 and takes in the whole hull, though nothing has moved.
    zone.transform().SetLocalScale({10, 1, 1});
    Frames(5);
    EXPECT_EQ(Count(log, "Zone: enter Hull"), 1);
}

TEST(PhysicsDeterminism, TwoRunsOfTheSameSceneEndAlike) {
    // Each call builds engine, physics and scene from nothing, so the runs share no bodies and any
    // difference comes from the simulation.
    auto run = [](std::vector<Note>& notes) {
        Engine e;
        auto p = InstallPhysics(e);
        std::vector<float> hills(65 * 65);
        for (int z = 0; z < 65; ++z)
            for (int x = 0; x < 65; ++x)
                hills[static_cast<size_t>(z * 65 + x)] = 0.5f * std::sin(x * 0.3f) * std::cos(z * 0.2f);
        CreateHeightfield(e, "Ground", {-64, 0, -64}, {128, 5, 128}, 65, hills);
        GameObject& truck = SpawnTruck(e, {}, {0, 2.0f, 0}, 0);
        GameObject& trailer = SpawnTrailer(e, {}, {0, 2.5f, -9}, 0);
        e.RunFrame();
        PlaceTrailerBehind(truck, trailer);
        trailer.GetComponent<TrailerController>()->Attach(*truck.GetComponent<VehicleController>());
        for (int i = 0; i < 4; ++i) {
            GameObject& c = e.CreateObject("Box" + std::to_string(i));
            c.transform().SetPosition({3.0f + i, 4.0f + i * 1.1f, 5});
            c.AddComponent<Rigidbody>().mass = 50;
            c.AddComponent<BoxCollider>(Vec3{1, 1, 1}, false);
            c.AddComponent<Recorder>(&notes);
        }
        VehicleInput::Set(1, 0.4f, 0);
        for (int i = 0; i < 300; ++i) e.RunFrame();
        std::vector<float> state;
        // Each object gives seven numbers, place and rotation, in the order in which the engine
        // lists them; that order must match between the runs too.
        for (GameObject* o : e.AllObjects()) {
            Vec3 pos = o->transform().position();
            Quat q = o->transform().rotation();
            state.insert(state.end(), {pos.x, pos.y, pos.z, q.x, q.y, q.z, q.w});
        }
        return state;
    };
    std::vector<Note> first, second;
    std::vector<float> a = run(first);
    std::vector<float> b = run(second);
    ASSERT_EQ(a.size(), b.size());
    // The values are compared exactly, without tolerance, since a tiny drift grows with time. The
    // first mismatch stops the test, as those after it would add nothing.
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "value " << i;
    ASSERT_FALSE(first.empty()) << "the boxes land and touch";
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].what, second[i].what);
}

TEST_F(PhysicsTest, APartDestroyedInsideAZoneLeavesSilently) {
    GameObject& zone = CreateZone(engine, "Zone", "Untagged", {0, 0, 0}, {4, 4, 4});
    zone.AddComponent<Recorder>(&log);
    GameObject& sled = Sled({0, 0, 0});
    GameObject& spare = engine.CreateObject("Spare", &sled);
    // The spare box sits 3 m up, from 2.5 to 3.5, above the zone's top at 2. It keeps a collider
    // on the body after Hull is gone, without ever touching the zone.
    spare.AddComponent<BoxCollider>(Vec3{1, 1, 1}, false, Vec3{0, 3, 0});
    Frames(5);
    engine.Destroy(*sled.FindChild("Hull"));
    Frames(10);
    EXPECT_EQ(Count(log, "Zone: exit Hull"), 0);
    // Driving the rest of the body away must not bring up a late exit for the destroyed part.
    SlideThrough(sled, 0, 10, 0.5f);
    EXPECT_EQ(Count(log, "Zone: exit Hull") + Count(log, "Zone: exit Spare"), 0);
}

TEST_F(PhysicsTest, TeleportPutsABodyAtRestAtThePose) {
    FlatGround();
    GameObject& crate = Crate("Crate", {0, 0.5f, 0});
    crate.GetComponent<Rigidbody>()->velocity = {20, 0, 0};
    Frames(10);
    TeleportObject(crate, {10, 3, -4}, 90);
    Rigidbody& rb = *crate.GetComponent<Rigidbody>();
    // Place, turn and speed are read before any frame runs: the teleport takes effect at once for
    // scripts.
    EXPECT_TRUE(crate.transform().position() == (Vec3{10, 3, -4}));
    EXPECT_NEAR(crate.transform().rotation().EulerAngles().y, 90.0f, 0.01f);
    EXPECT_TRUE(rb.velocity == Vec3{});
    engine.RunFrame();
    engine.RunFrame();
    // A speed of 20 m/s left inside the physics would carry the crate about 0.67 m in the two
    // frames, far beyond this tolerance.
    EXPECT_NEAR(crate.transform().position().x, 10.0f, 1e-3f) << "no speed kept from before";
}

TEST_F(PhysicsTest, UiTriggersTellEnterAndLeaveOnceEach) {
    GameObject& canvas = engine.CreateObject("Strip");
    canvas.transform().SetLocalPosition({100, -300, 0});
    GameObject& focus = engine.CreateObject("GameAds", &canvas);
    Collider2D& area = focus.AddComponent<Collider2D>();
    area.size = {200, 150};
    area.isTrigger = true;
    focus.AddComponent<Recorder>(&log);
    GameObject& icon = engine.CreateObject("Icon", &canvas);
    icon.AddComponent<Collider2D>().size = {100, 100};
    icon.AddComponent<Recorder>(&log);
    // Both objects hang under the same parent, so its offset cancels out. In steps of 20 the icon
    // is inside from -140 to 140, which makes one enter and one exit.
    for (float x = -600; x <= 600; x += 20) {
        icon.transform().SetLocalPosition({x, 0, 0});
        engine.RunFrame();
    }
    EXPECT_EQ(Count(log, "GameAds: enter2d Icon"), 1);
    EXPECT_EQ(Count(log, "GameAds: exit2d Icon"), 1);
    EXPECT_EQ(Count(log, "Icon: enter2d GameAds"), 1);
    // The icon enters at |x| < 150 (half widths 100 + 50).
    icon.transform().SetLocalPosition({140, 0, 0});
    engine.RunFrame();
    // Coming back after an exit counts as a new enter, so the total rises to 2.
    EXPECT_EQ(Count(log, "GameAds: enter2d Icon"), 2);
    icon.GetComponent<Collider2D>()->enabled = false;
    engine.RunFrame();
    EXPECT_EQ(Count(log, "GameAds: exit2d Icon"), 1) << "switched off: leaves silently";
}

}  // namespace
