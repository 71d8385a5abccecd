/*
 * Runs small engines frame by frame and checks the order in which behaviours are created, started
 * and updated, when routines resume, and what outlives a screen change or a destroyed object.
 * Probe writes its lifecycle calls into gTrace, which the EngineTest fixture empties before each
 * test, so an order can be compared as a list of strings. Waiter's routines report through
 * pointers to the test's local variables. The tests call RunFrame themselves, which lets them
 * expect exact frame counts.
 */
#include "platform/core/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace hg;

namespace {

std::vector<std::string> gTrace;

class Probe : public Behaviour {
  public:
    explicit Probe(std::string n) : id(std::move(n)) {}
    void Awake() override { gTrace.push_back(id + ".Awake"); }
    void Start() override { gTrace.push_back(id + ".Start"); }
    void Update() override {
        // Records the first update alone, so extra frames do not lengthen the expected traces.
        if (updates++ < 1) gTrace.push_back(id + ".Update");
    }
    std::string id;
    int updates = 0;
};

class Waiter : public Behaviour {
  public:
    Waiter() : Behaviour(kNone) {}
    // The caller builds the wait, so one routine serves both clocks; real picks the clock whose
    // reading is stored at the end. Until then doneAt keeps the caller's value.
    Routine WaitThen(WaitAwaiter wait, double* doneAt, bool real) {
        co_await wait;
        *doneAt = real ? Time::realtimeSinceStartup() : Time::time();
    }
    // Counts before it waits, so starting it already gives 1 and each resumed frame adds one. It
    // never returns, so it has to be stopped or end with its object.
    Routine Forever(int* ticks) {
        for (;;) {
            ++*ticks;
            co_await NextFrame();
        }
    }
};

struct EngineTest : ::testing::Test {
    void SetUp() override { gTrace.clear(); }
};

}  // namespace

TEST_F(EngineTest, ScreenRunsEveryCreationStepThenEveryStartThenFrames) {
    Engine e;
    e.RegisterScreen("S", [](Engine& en) {
        en.CreateObject("A").AddComponent<Probe>("A");
        GameObject& b = en.CreateObject("B");
        b.AddComponent<Probe>("B");
        GameObject& hidden = en.CreateObject("C", &b);
        hidden.AddComponent<Probe>("C");
        // Probe is attached before this line, yet C.Awake is missing from the first trace: during
        // a screen's build the creation steps are held back, and an object switched off by then
        // gets none.
        hidden.SetActive(false);
    });
    e.Boot("S");
    e.RunFrame();
    EXPECT_EQ(gTrace,
              (std::vector<std::string>{"A.Awake", "B.Awake", "A.Start", "B.Start", "A.Update", "B.Update"}));

    gTrace.clear();
    e.FindByName("B/C")->SetActive(true);
    EXPECT_EQ(gTrace, (std::vector<std::string>{"C.Awake"}))
        << "an object activated later is created at once";
    // SetActive ran the creation step, but Start and Update wait for this frame. A and B add
    // nothing, having recorded their first update already.
    e.RunFrame();
    EXPECT_EQ(gTrace, (std::vector<std::string>{"C.Awake", "C.Start", "C.Update"}));
}

TEST_F(EngineTest, AttachingOutsideABuildRunsTheCreationStepAtOnce) {
    Engine e;
    e.CreateObject("X").AddComponent<Probe>("X");
    EXPECT_EQ(gTrace, (std::vector<std::string>{"X.Awake"}));
}

struct WaitCase {
    // Picks the clock that seconds is measured on: true means real time, which timeScale must not
    // stretch.
    bool real;
    float timeScale;
    double seconds;
};

class RoutineWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaits, EndOnTheFirstFrameTheirClockReachesTheTarget) {
    const WaitCase c = GetParam();
    Engine e(EngineOptions{60.0});
    Waiter& w = e.CreateObject("W").AddComponent<Waiter>();
    e.SetTimeScale(c.timeScale);
    double doneAt = -1;
    w.StartCoroutine("R",
                     w.WaitThen(c.real ? WaitRealtime(c.seconds) : WaitGame(c.seconds), &doneAt, c.real));
    // Game time per frame is (1/60) * scale; count the frames the wait should take.
    const double perFrame = c.real ? 1.0 / 60 : c.timeScale / 60.0;
    // The 1e-3 absorbs rounding before ceil. For 0.05 s at scale 0.01f the quotient comes out a
    // hair above 300, because 0.01f is slightly less than 0.01, and a plain ceil would give 301.
    const auto expectedFrames = static_cast<uint64_t>(std::ceil(c.seconds / perFrame - 1e-3));
    for (uint64_t i = 0; i < expectedFrames - 1; ++i) e.RunFrame();
    EXPECT_LT(doneAt, 0) << "ended a frame early";
    e.RunFrame();
    // The slack is for the same rounding: 300 frames at scale 0.01f add up to just under 0.05 s.
    EXPECT_GE(doneAt, c.seconds - 1e-7);
    EXPECT_EQ(e.frame(), expectedFrames);
}

INSTANTIATE_TEST_SUITE_P(Clocks, RoutineWaits,
                         ::testing::Values(WaitCase{false, 1.0f, 1.0}, WaitCase{false, 0.01f, 0.05},
                                           WaitCase{false, 0.0001f, 0.0005}, WaitCase{true, 1.0f, 1.0},
                                           WaitCase{true, 0.01f, 1.5}, WaitCase{true, 0.0001f, 2.0}));

TEST_F(EngineTest, StopByNameStopsEveryRoutineOfThatNameOnThatBehaviourOnly) {
    Engine e;
    Waiter& a = e.CreateObject("A").AddComponent<Waiter>();
    Waiter& b = e.CreateObject("B").AddComponent<Waiter>();
    int a1 = 0, a2 = 0, other = 0, bTicks = 0;
    a.StartCoroutine("Tick", a.Forever(&a1));
    a.StartCoroutine("Tick", a.Forever(&a2));
    a.StartCoroutine("Other", a.Forever(&other));
    b.StartCoroutine("Tick", b.Forever(&bTicks));
    EXPECT_EQ(a1, 1) << "a routine runs at once up to its first wait";
    e.RunFrame();
    a.StopCoroutine("Tick");
    e.RunFrame();
    // One tick at the start and one in the first frame make 2. The stop came before the second
    // frame, which only the other name and the other behaviour reached.
    EXPECT_EQ(a1, 2);
    EXPECT_EQ(a2, 2);
    EXPECT_EQ(other, 3);
    EXPECT_EQ(bTicks, 3);
}

TEST_F(EngineTest, ScreenChangeEndsRoutinesAndKeepsSurvivors) {
    Engine e;
    int screenTicks = 0, survivorTicks = 0;
    e.RegisterScreen("One", [&](Engine& en) {
        Waiter& w = en.CreateObject("Local").AddComponent<Waiter>();
        w.StartCoroutine("Tick", w.Forever(&screenTicks));
    });
    e.RegisterScreen("Two", [](Engine&) {});
    e.Boot("One");
    GameObject& keeper = e.CreateObject("Keeper");
    Waiter& kw = keeper.AddComponent<Waiter>();
    e.DontDestroyOnLoad(keeper);
    kw.StartCoroutine("Tick", kw.Forever(&survivorTicks));
    // A reference that turns false when its object is destroyed, which a plain pointer could not
    // show.
    ObjRef local = e.FindByName("Local");
    e.RunFrame();
    e.LoadScene("Two");
    EXPECT_EQ(e.sceneName(), "One") << "the change waits for the next frame";
    e.RunFrame();
    EXPECT_EQ(e.sceneName(), "Two");
    EXPECT_FALSE(local) << "screen objects are gone";
    EXPECT_EQ(e.FindByName("Keeper"), &keeper);
    int before = screenTicks;
    e.RunFrame();
    EXPECT_EQ(screenTicks, before);
    // One tick at the start plus three frames, the one that changed the screen included, so the
    // survivor missed none.
    EXPECT_EQ(survivorTicks, 4);
    EXPECT_EQ(e.RunningRoutineNames(), std::vector<std::string>{"Tick"});
}

TEST_F(EngineTest, DestroyDuringTraversalIsSafe) {
    struct Killer : Behaviour {
        ObjRef victim;
        void Update() override {
            // Destroys another object while the engine is going through its behaviours. The
            // reference is false afterwards, so the second frame skips this.
            if (victim) DestroyImmediate(*victim);
            engineObjects = static_cast<int>(gameObject().engine().AllObjects().size());
            gameObject().engine().CreateObject("Spawned").AddComponent<Probe>("S");
        }
        int engineObjects = 0;
    };
    Engine e;
    Killer& k = e.CreateObject("K").AddComponent<Killer>();
    k.victim = e.CreateObject("V").AddComponent<Probe>("V").gameObject();
    e.RunFrame();
    e.RunFrame();
    EXPECT_EQ(k.engineObjects, 2);  // K and the first spawned object
    // The second frame spawned one more after taking its count: K and two spawned objects are
    // left, and V is gone.
    EXPECT_EQ(e.FindGameObjectsWithTag("Untagged").size(), 3u);
}

TEST_F(EngineTest, LookupsSkipInactiveAndDestroyedObjects) {
    Engine e;
    GameObject& a = e.CreateObject("A");
    a.SetTag("Truck");
    GameObject& b = e.CreateObject("B");
    b.SetTag("Truck");
    // A was made first and has the same tag, so a lookup that ignored the active state would
    // return it.
    a.SetActive(false);
    EXPECT_EQ(e.FindWithTag("Truck"), &b);
    Probe& p = b.AddComponent<Probe>("P");
    EXPECT_EQ(e.FindObjectOfType<Probe>(), &p);
    e.Destroy(b);
    // No frame runs after the destroy, so the object must drop out of lookups at once.
    EXPECT_EQ(e.FindWithTag("Truck"), nullptr);
    EXPECT_EQ(e.FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(e.FindByName("A"), &a) << "inactive objects are found by name after active ones";
}

TEST_F(EngineTest, FixedStepsFollowGameTimeWithCappedCatchUp) {
    struct Counter : Behaviour {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    // At 50 frames a second a frame lasts 0.02 s, exactly one fixed step.
    Engine e(EngineOptions{50.0});
    Counter& c = e.CreateObject("C").AddComponent<Counter>();
    e.RunFrame();  // Start runs before the fixed steps of the first frame
    for (int i = 0; i < 49; ++i) e.RunFrame();
    EXPECT_EQ(c.steps, 50) << "one step per 0.02 s at time scale 1";
    // A frame of one second would hold 50 steps; the cap of 0.333 s leaves room for 16 whole ones.
    Engine slow(EngineOptions{1.0});
    Counter& s = slow.CreateObject("C").AddComponent<Counter>();
    slow.RunFrame();
    EXPECT_EQ(s.steps, 16) << "at most 0.333 s of game time is caught up per frame";
}

TEST_F(EngineTest, MissingReferenceLogsInsteadOfCrashing) {
    // Declared before the engine, which is handed its address, so the sink is destroyed after it.
    struct Sink : EventSink {
        std::vector<std::string> lines;
        void OnEvent(std::string_view ev, const std::string& fields) override {
            lines.push_back(std::string(ev) + ":" + fields);
        }
    } sink;
    Engine e;
    e.AddEventSink(&sink);
    ObjRef nothing;
    nothing.SetActive(true);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_NE(sink.lines[0].find("\"level\":\"error\""), std::string::npos);
}
