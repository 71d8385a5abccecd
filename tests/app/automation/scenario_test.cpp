/*
 * Checks a line-based scenario language at three depths: the parser on its own, a runner driving a
 * Game inside the test process, and the built binary started through the shell. Text goes through
 * ParseScenarioLine into a command, and ScenarioRunner::Execute carries the command out and
 * returns an error text that is empty on success. In-process tests then read the effects from the
 * engine and from a sink that collects events, while binary tests compare standard output,
 * standard error and the exit status. Expected clock values follow from a fixed frame rate, 60 per
 * second unless a test sets another, so outputs are compared as exact text.
 */
#include "app/automation/scenario.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/automation/json_events.h"
#include "app/game.h"
#include "platform/core/engine.h"
#include "platform/core/scripting.h"
#include "platform/physics/physics.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/ui.h"
#include "support/files.h"

using namespace hg;
namespace fs = std::filesystem;

namespace {

using testing_support::ReadAll;
using testing_support::ShellQuote;

// --- the parser

struct LineCase {
    // Points at a string literal, so the table needs no ownership. It is also streamed into
    // failures to tell which row broke.
    const char* line;
    // Index of the command in ScenarioCommand; -1 for a skipped line, -2 for an error.
    int kind;
    // A piece of the error message (error cases only).
    const char* error = "";
};

constexpr int kSkipped = -1;
// Both markers are negative so they cannot collide with a variant index, which starts at 0.
constexpr int kError = -2;

// Gets the index by building a default T, converting it to the variant and asking which
// alternative it became. The table therefore stays right when alternatives of ScenarioCommand are
// reordered. T must be default constructible and convert to exactly one alternative.
template <class T>
constexpr int KindOf() {
    return static_cast<int>(ScenarioCommand(T{}).index());
}

class ScenarioParse : public ::testing::TestWithParam<LineCase> {};

// A row has one of three outcomes: an error with no command, success with no command (blank or
// comment line), or success with a command of the expected index. The parsed values themselves are
// not compared here, just the kind.
TEST_P(ScenarioParse, ReadsTheLineOrNamesWhatIsWrong) {
    const LineCase& c = GetParam();
    ParsedLine parsed = ParseScenarioLine(c.line);
    if (c.kind == kError) {
        EXPECT_FALSE(parsed.ok()) << c.line;
        // Matches a piece of the message, so wording around it may change. An empty piece is found
        // at position 0, which means an error row without one would check no more than that
        // parsing failed.
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.line << " -> " << parsed.error;
        EXPECT_FALSE(parsed.command.has_value());
        return;
    }
    ASSERT_TRUE(parsed.ok()) << c.line << " -> " << parsed.error;
    if (c.kind == kSkipped) {
        EXPECT_FALSE(parsed.command.has_value()) << c.line;
        return;
    }
    // Must be an ASSERT: it leaves the test before the next line dereferences an empty optional.
    ASSERT_TRUE(parsed.command.has_value()) << c.line;
    EXPECT_EQ(static_cast<int>(parsed.command->index()), c.kind) << c.line;
}

// The rows sit on the edges of the grammar. 2147483648 is one above the largest 32-bit signed
// integer, and "start\r" shows that a Windows line ending is tolerated. "frames 0" is accepted
// while -1, +3, 1.5 and 10x are refused, so a count is plain digits to the end of the word. "run
// 2e1" passes as 20, but nan and inf are refused although common C number parsing accepts them.
// Drive inputs stop at -1 and 1, hence 1.5 and -1.01. "Start" fails because command names are case
// sensitive.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScenarioParse,
    ::testing::Values(
        LineCase{"", kSkipped}, LineCase{"   \t ", kSkipped}, LineCase{"# a comment", kSkipped},
        LineCase{"   # an indented comment", kSkipped}, LineCase{"start\r", KindOf<StartCommand>()},
        LineCase{"store K int -12", KindOf<StoreCommand>()},
        LineCase{"store K text \"a b\"", KindOf<StoreCommand>()},
        LineCase{"store K int 2147483648", kError, "does not fit in 32 bits"},
        LineCase{"store K int 1.5", kError, "\"1.5\" is not a whole number"},
        LineCase{"store K float 1", kError, "must be int or text"},
        LineCase{"store K int", kError, "usage: store KEY int V"},
        LineCase{"ads primary.interstitial fill", KindOf<AdsFillCommand>()},
        LineCase{"ads cached.interstitial nofill", KindOf<AdsFillCommand>()},
        LineCase{"ads video.result failed", KindOf<AdsVideoResultCommand>()},
        LineCase{"ads primary.reward off", KindOf<AdsPrimaryRewardCommand>()},
        LineCase{"ads banner.top fill", kError, "unknown offer \"banner.top\""},
        LineCase{"ads video.default maybe", kError, "fill or nofill"},
        LineCase{"ads video.result late", kError, "failed, skipped or finished"},
        LineCase{"ads primary.reward yes", kError, "on or off"},
        LineCase{"frames 10", KindOf<FramesCommand>()}, LineCase{"frames 0", KindOf<FramesCommand>()},
        LineCase{"frames -1", kError, "negative"}, LineCase{"frames 1.5", kError, "not a whole number"},
        LineCase{"frames 10x", kError, "\"10x\" is not a whole number"},
        LineCase{"frames +3", kError, "whole number"}, LineCase{"frames", kError, "usage: frames N"},
        LineCase{"run 0.25", KindOf<RunCommand>()}, LineCase{"run 2e1", KindOf<RunCommand>()},
        LineCase{"run abc", kError, "\"abc\" is not a number"}, LineCase{"run nan", kError, "not a number"},
        LineCase{"run inf", kError, "not a number"}, LineCase{"run -1", kError, "negative"},
        LineCase{"press \"Level 1\"", KindOf<PressCommand>()}, LineCase{"press \"open", kError, "not closed"},
        LineCase{"press a\"b\"", kError, "quote inside a word"},
        LineCase{"press \"a\"b", kError, "followed by a space"},
        LineCase{"press", kError, "usage: press NAME"},
        LineCase{"call MainUI.OnButtonClick OnBuyTruck", KindOf<CallCommand>()},
        LineCase{"call MainUI", kError, "is not TYPE.OPERATION"},
        LineCase{"call .Op", kError, "TYPE.OPERATION"},
        LineCase{"slider EngineSlider 0.5", KindOf<SliderCommand>()},
        LineCase{"slider EngineSlider half", kError, "not a number"},
        LineCase{"key back", KindOf<BackKeyCommand>()}, LineCase{"key home", kError, "unknown key \"home\""},
        LineCase{"drive 1 -1 0", KindOf<DriveCommand>()},
        LineCase{"drive 1.5 0 0", kError, "throttle 1.5 is outside -1 to 1"},
        LineCase{"drive 0 0 -1.01", kError, "brake -1.01 is outside"}, LineCase{"drive 0 0", kError, "usage"},
        LineCase{"teleport PlayerTractor 1 2 3", KindOf<TeleportCommand>()},
        LineCase{"teleport PlayerTractor 1 2 3 90", KindOf<TeleportCommand>()},
        LineCase{"teleport PlayerTractor 1 2 z", kError, "z \"z\" is not a number"},
        LineCase{"dump", KindOf<DumpCommand>()}, LineCase{"dump now", kError, "usage: dump"},
        LineCase{"inspect \"Level 3\"", KindOf<InspectCommand>()}, LineCase{"quit", KindOf<QuitCommand>()},
        LineCase{"jump", kError, "unknown command \"jump\""},
        LineCase{"Start", kError, "unknown command \"Start\""}));

// This and the next plain TESTs share the suite's name but not its fixture class, so GetParam is
// not available in them.
TEST(ScenarioParse, QuotedWordsKeepTheirSpacesAndEscapes) {
    std::vector<ScenarioWord> words;
    std::string error;
    ASSERT_TRUE(SplitScenarioWords(R"(store  "my key"   text "say \"hi\" \\ ok")", words, error)) << error;
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[1].text, "my key");
    // The flag survives splitting because the text alone cannot tell "12" in quotes from a bare
    // 12, and call arguments are typed by that difference.
    EXPECT_TRUE(words[1].quoted);
    EXPECT_EQ(words[3].text, R"(say "hi" \ ok)");
    EXPECT_FALSE(words[2].quoted);
}

TEST(ScenarioParse, CallArgumentsTakeTheirTypeFromTheWordAndQuotesMakeText) {
    ParsedLine parsed = ParseScenarioLine(R"(call PlayUI.Op 7 -2.5 true false "12" word 99999999999)");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const auto& call = std::get<CallCommand>(*parsed.command);
    EXPECT_EQ(call.type, "PlayUI");
    EXPECT_EQ(call.operation, "Op");
    ASSERT_EQ(call.args.size(), 7u);
    // std::get throws when the variant holds another alternative, so each of these lines checks
    // the chosen type as well as the value.
    EXPECT_EQ(std::get<int64_t>(call.args[0]), 7);
    EXPECT_EQ(std::get<double>(call.args[1]), -2.5);
    EXPECT_EQ(std::get<bool>(call.args[2]), true);
    EXPECT_EQ(std::get<bool>(call.args[3]), false);
    EXPECT_EQ(std::get<std::string>(call.args[4]), "12");
    EXPECT_EQ(std::get<std::string>(call.args[5]), "word");
    // 99999999999 is far beyond 32 bits. Call arguments keep 64 bits, unlike "store K int", which
    // refuses such a value.
    EXPECT_EQ(std::get<int64_t>(call.args[6]), 99999999999);
}

// A missing yaw has to stay distinct from a yaw of 0: an empty optional means the object keeps its
// rotation, while 0 would turn it. Both lines must parse, since the command is dereferenced
// directly.
TEST(ScenarioParse, TeleportWithoutYawKeepsTheTurnOpen) {
    auto a = std::get<TeleportCommand>(*ParseScenarioLine("teleport Trailer 1 2 3").command);
    auto b = std::get<TeleportCommand>(*ParseScenarioLine("teleport Trailer 1 2 3 -45").command);
    EXPECT_FALSE(a.yawDeg.has_value());
    ASSERT_TRUE(b.yawDeg.has_value());
    EXPECT_EQ(*b.yawDeg, -45.0f);
    EXPECT_EQ(b.position, Vec3(1, 2, 3));
}

// --- the runner in this process

class Probe : public Behaviour {
  public:
    Probe() : Behaviour(kNone) {}
    std::string seen;
};

// Keeps events as one string, the name, a space and the fields as a JSON fragment without braces,
// for example store "key":"Coins","value":5. There are no clock values in it, so tests can compare
// whole strings whatever the frame.
struct CapturingSink : EventSink {
    std::vector<std::string> events;
    void OnEvent(std::string_view ev, const std::string& fields) override {
        events.push_back(std::string(ev) + " " + fields);
    }
};

class ScenarioRun : public ::testing::Test {
  protected:
    // Leaves each test with a started game, so events such as the first scene are already in the
    // sink before the test body runs. Tests must filter the sink by event name instead of
    // expecting it empty.
    void SetUp() override {
        GameOptions options;
        options.events = &sink;
        game = std::make_unique<Game>(options);
        // The letters in "sif" stand for the three arguments in order and match the accessors
        // below: Text(0), Int(1), Float(2). Changing one side means changing the other.
        ScriptRegistry::Of(game->engine())
            .Type<Probe>("ScenarioProbe")
            .Op("Note", "sif", [](Probe& p, ScriptArgs& a) {
                p.seen = a.Text(0) + "/" + std::to_string(a.Int(1)) + "/" + std::to_string(a.Float(2));
            });
        game->Start();
        runner = std::make_unique<ScenarioRunner>(*game, out);
    }

    // Parses and executes one line, giving back the execution error or "" on success. It uses
    // EXPECT because ASSERT can return from void functions only; on a parse failure the test is
    // marked failed and the parse error is returned.
    std::string Run(const std::string& line) {
        ParsedLine parsed = ParseScenarioLine(line);
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        return parsed.command ? runner->Execute(*parsed.command) : parsed.error;
    }

    // Creates a button that logs its name in clicks when tapped. The name is captured by value
    // because the listener outlives this call. The engine owns the object; callers get a reference
    // to adjust it.
    Button& MakeButton(const std::string& name) {
        GameObject& o = game->engine().CreateObject(name);
        Button& b = o.AddComponent<Button>();
        b.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }

    // Declaration order matters, since members are destroyed in reverse: the runner goes before
    // the game and stream it was given, and the game goes before the sink its options point to.
    CapturingSink sink;
    std::ostringstream out;
    std::unique_ptr<Game> game;
    std::unique_ptr<ScenarioRunner> runner;
    std::vector<std::string> clicks;
};

// A press that cannot land is not an error: the command returns "" and leaves a press_ignored
// event with the reason. Title comes from the opening scene and has no button. Hidden is still
// found by name although inactive, so its reason differs from that of Nowhere.
TEST_F(ScenarioRun, PressTapsOnlyAnActiveInteractableButton) {
    MakeButton("Ready");
    MakeButton("Locked").interactable = false;
    MakeButton("Hidden").gameObject().SetActive(false);
    for (const char* line : {"press Ready", "press Locked", "press Hidden", "press Title", "press Nowhere"})
        EXPECT_EQ(Run(line), "");
    EXPECT_EQ(clicks, std::vector<std::string>{"Ready"});
    // rfind with position 0 can match at the very start only, which makes it a prefix test. The
    // same idiom is used throughout these tests.
    std::vector<std::string> ignored;
    for (const std::string& e : sink.events)
        if (e.rfind("press_ignored ", 0) == 0) ignored.push_back(e);
    EXPECT_EQ(ignored, (std::vector<std::string>{
                           R"(press_ignored "name":"Locked","why":"not interactable")",
                           R"(press_ignored "name":"Hidden","why":"inactive")",
                           R"(press_ignored "name":"Title","why":"not a button")",
                           R"(press_ignored "name":"Nowhere","why":"not found")",
                       }));
}

// Unlike a press, a slider command with no target returns an error, which would stop a scenario.
TEST_F(ScenarioRun, SliderRaisesItsChangeEventAndAMissingSliderIsAnError) {
    GameObject& o = game->engine().CreateObject("Power");
    Slider& slider = o.AddComponent<Slider>();
    // Starts at -1 so that a listener that was never called cannot pass for one that heard 0.75.
    float heard = -1;
    slider.AddListener([&](float v) { heard = v; });
    EXPECT_EQ(Run("slider Power 0.75"), "");
    EXPECT_FLOAT_EQ(heard, 0.75f);
    EXPECT_EQ(Run("slider Title 1"), "slider: \"Title\" has no slider");
    EXPECT_EQ(Run("slider Nowhere 1"), "slider: no object called \"Nowhere\"");
}

TEST_F(ScenarioRun, CallReachesTheLiveBehaviourAndReportsEveryFault) {
    // The type is registered but has no instance yet, so this call has to come before the Probe is
    // created.
    EXPECT_EQ(Run("call ScenarioProbe.Note x 1 2"),
              "call ScenarioProbe.Note: no live ScenarioProbe on the screen");
    Probe& probe = game->engine().CreateObject("P").AddComponent<Probe>();
    EXPECT_EQ(Run("call ScenarioProbe.Note \"a b\" 3 0.5"), "");
    // The float shows six decimals because std::to_string prints that many: 0.5 becomes 0.500000.
    // The integer 3 stays as it is.
    EXPECT_EQ(probe.seen, "a b/3/0.500000");
    // A fraction is refused for an integer argument, not rounded or cut.
    EXPECT_NE(Run("call ScenarioProbe.Note x 1.5 2").find("must be an integer"), std::string::npos);
    EXPECT_NE(Run("call ScenarioProbe.Note x").find("takes 3 argument(s), got 1"), std::string::npos);
    EXPECT_NE(Run("call ScenarioProbe.Jump").find("unknown operation \"Jump\""), std::string::npos);
    EXPECT_NE(Run("call Nobody.Jump").find("unknown type \"Nobody\""), std::string::npos);
}

TEST_F(ScenarioRun, TeleportPutsABodyAtRestAndMovesAPlainObject) {
    GameObject& truck = game->engine().CreateObject("Truck");
    Rigidbody& body = truck.AddComponent<Rigidbody>();
    // A moving body is needed here; with zero velocity to begin with, the check below would pass
    // even if teleport left the speed alone.
    body.velocity = {5, 0, 0};
    EXPECT_EQ(Run("teleport Truck 10 1 -4 90"), "");
    EXPECT_EQ(truck.transform().position(), Vec3(10, 1, -4));
    EXPECT_EQ(body.velocity, Vec3());
    // The yaw is read back through a quaternion, so the angle is compared with a small tolerance,
    // whereas the position is exact.
    EXPECT_NEAR(truck.transform().rotation().EulerAngles().y, 90.0f, 1e-3f);

    GameObject& sign = game->engine().CreateObject("Sign");
    // Turns the object first so that a teleport without a yaw can be seen to keep 30 degrees
    // instead of resetting to 0. Having no Rigidbody, it also covers the path for plain objects.
    sign.transform().SetRotation(Quat::Euler(0, 30, 0));
    EXPECT_EQ(Run("teleport Sign 1 2 3"), "");
    EXPECT_EQ(sign.transform().position(), Vec3(1, 2, 3));
    EXPECT_NEAR(sign.transform().rotation().EulerAngles().y, 30.0f, 1e-3f);
    EXPECT_EQ(Run("teleport Nowhere 1 2 3"), "teleport: no object called \"Nowhere\"");
}

TEST_F(ScenarioRun, DriveHoldsTheInputFromTheNextFrameOn) {
    EXPECT_EQ(Run("drive 0.5 -1 0.25"), "");
    // The command has returned but no frame has run, so the held input is still 0. It takes effect
    // when time moves on.
    EXPECT_EQ(VehicleInput::Held().throttle, 0.0f);
    // Two frames, not one: the values must still be held after the frame that first applied them.
    EXPECT_EQ(Run("frames 2"), "");
    EXPECT_EQ(VehicleInput::Held().throttle, 0.5f);
    EXPECT_EQ(VehicleInput::Held().steer, -1.0f);
    EXPECT_EQ(VehicleInput::Held().brake, 0.25f);
}

TEST_F(ScenarioRun, RunRoundsToWholeFramesAndBackKeyLandsInTheNextFrame) {
    // Counts are taken relative to this frame number and add up: one frame for the first run, then
    // two for the second, giving 3.
    uint64_t before = game->engine().frame();
    EXPECT_EQ(Run("run 0.0249"), "");  // 1.494 frames at 60 per second
    EXPECT_EQ(game->engine().frame() - before, 1u);
    EXPECT_EQ(Run("run 0.025"), "");  // 1.5 rounds up
    EXPECT_EQ(game->engine().frame() - before, 3u);
    EXPECT_EQ(Run("key back"), "");
    // The key is queued at this point. Exactly one frame is run next, and the key is seen as down
    // in that frame.
    EXPECT_FALSE(game->engine().backKeyDown());
    EXPECT_EQ(Run("frames 1"), "");
    EXPECT_TRUE(game->engine().backKeyDown());
}

TEST_F(ScenarioRun, StoreWritesAfterStartAreReportedOnlyWhenTheyChangeSomething) {
    EXPECT_EQ(Run("store Coins int 5"), "");
    EXPECT_EQ(Run("store Coins int 5"), "");
    EXPECT_EQ(Run("store Name text \"x y\""), "");
    std::vector<std::string> stores;
    // Filters on the key because other store events may be in the sink, among them the one for
    // Name written just above.
    for (const std::string& e : sink.events)
        if (e.rfind("store ", 0) == 0 && e.find("Coins") != std::string::npos) stores.push_back(e);
    // Two identical writes give one event: the second finds 5 already stored and stays silent.
    EXPECT_EQ(stores, std::vector<std::string>{R"(store "key":"Coins","value":5)"});
    EXPECT_EQ(game->engine().store().GetString("Name"), "x y");
}

// Builds its own Game because the ScenarioRun fixture has already called Start. Before the start a
// write sets up what the player had left behind, so it reaches the store without being reported.
TEST(ScenarioRunBeforeStart, StoreBeforeStartIsTheEarlierRunsStoreAndMakesNoEvent) {
    CapturingSink sink;
    GameOptions options;
    options.events = &sink;
    Game game(options);
    std::ostringstream out;
    ScenarioRunner runner(game, out);
    ASSERT_EQ(runner.Execute(*ParseScenarioLine("store Coins int 9").command), "");
    EXPECT_TRUE(sink.events.empty());
    EXPECT_EQ(game.engine().store().GetInt("Coins"), 9);
    EXPECT_FALSE(game.started());
    // The first command that lets time pass starts the app.
    ASSERT_EQ(runner.Execute(*ParseScenarioLine("frames 1").command), "");
    EXPECT_TRUE(game.started());
    ASSERT_FALSE(sink.events.empty());
    EXPECT_EQ(sink.events.front(), R"(scene "name":"Loading")");
}

// The last line is an unknown command on purpose. Had it been read it would have put an error in
// err, so empty streams and a return of 0 show that reading stopped at quit.
TEST(ScenarioRunBeforeStart, QuitEndsTheRunAndNothingAfterItRuns) {
    GameOptions options;
    Game game(options);
    std::ostringstream out, err;
    ScenarioRunner runner(game, out);
    std::istringstream in("start\nquit\ndump\njump\n");
    EXPECT_EQ(runner.Run(in, err), 0);
    EXPECT_TRUE(runner.ended());
    EXPECT_TRUE(game.engine().quitRequested());
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
}

TEST(JsonEvents, EventLineCarriesTheClocksBeforeItsFields) {
    std::ostringstream out;
    // The engine gets a pointer to this sink, and the sink writes to out, so they are declared in
    // this order to be destroyed in the reverse one.
    JsonEventSink sink(out);
    Engine engine(EngineOptions{30.0});
    engine.AddEventSink(&sink);
    engine.Emit("quit");
    engine.RunFrame();
    // Changing the scale emits an event by itself, stamped with frame 1, before the scale has
    // affected any frame.
    engine.SetTimeScale(0.5f);
    engine.RunFrame();
    engine.Emit("link", EventFields().Add("url", "https://example.org/a\"b"));
    // At 30 frames per second a frame is 0.033333 s. The second runs at half scale and adds
    // 0.016667 s of game time: real is 0.066667 and game 0.05. Numbers carry up to six decimals
    // without trailing zeros, and the quote in the address comes out escaped.
    EXPECT_EQ(out.str(),
              "{\"ev\":\"quit\",\"frame\":0,\"real\":0,\"game\":0}\n"
              "{\"ev\":\"time_scale\",\"frame\":1,\"real\":0.033333,\"game\":0.033333,\"value\":0.5}\n"
              "{\"ev\":\"link\",\"frame\":2,\"real\":0.066667,\"game\":0.05,\"url\":\"https://example.org/"
              "a\\\"b\"}\n");
}

// --- the binary

struct Outcome {
    // Stays -1 when the command did not exit normally, a value that matches neither of the
    // statuses the tests expect, 0 and 2.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the real binary as a separate process and keeps what it printed. Each test has a directory
// of its own for captured streams, stores and config files.
class ScenarioBinary : public ::testing::Test {
  protected:
    void SetUp() override {
        // Named after the running test, so tests started in parallel do not share files. The
        // directory is cleared first because a run that died earlier may have skipped TearDown.
        dir = fs::path(::testing::TempDir()) /
              ("scenario_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string Scenario(const char* name) {
        return std::string(HAULAGE_SOURCE_DIR) + "/tests/scenarios/" + name;
    }

    // Runs the game binary with `args`; `input` (when set) is fed on standard input.
    Outcome Play(const std::string& args, const std::string* input = nullptr) {
        // The names are the same for every call, so a second run overwrites the files of the
        // first. That is harmless for comparisons because Outcome holds copies of the contents.
        fs::path outFile = dir / "out", errFile = dir / "err", inFile = dir / "in";
        // The arguments are pasted into the shell line as they are; callers must pass paths
        // through ShellQuote.
        std::string cmd = ShellQuote(HAULAGE_BINARY) + " " + args;
        if (input) {
            // The temporary stream is closed at the end of this statement, so the input is fully
            // on disk before the shell opens it. Binary mode keeps the bytes unchanged.
            std::ofstream(inFile, std::ios::binary) << *input;
            cmd += " < " + ShellQuote(inFile.string());
        } else {
            // Gives the game an immediate end of input, so "--scenario -" without text ends
            // instead of waiting on a terminal.
            cmd += " < /dev/null";
        }
        cmd += " > " + ShellQuote(outFile.string()) + " 2> " + ShellQuote(errFile.string());
        int raw = std::system(cmd.c_str());
        Outcome o;
        // std::system returns a wait status, not the exit code, so it has to be decoded before
        // comparing it with 0 or 2.
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = ReadAll(outFile);
        o.err = ReadAll(errFile);
        return o;
    }

    Outcome PlayScenario(const char* name, const std::string& extra = "") {
        return Play("--headless --scenario " + ShellQuote(Scenario(name)) + " " + extra);
    }

    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        // getline drops the line break, and a final one adds no empty entry: "a\nb\n" gives two
        // lines. That is why back() is the last line printed.
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }

    static std::vector<std::string> LinesStarting(const std::string& text, const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& l : Lines(text))
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }

    // Whether every key appears in `line`, in this order.
    static bool InOrder(const std::string& line, const std::vector<std::string>& keys) {
        size_t at = 0;
        for (const std::string& k : keys) {
            // The quotes and colon make it match a whole key: "run" does not match "Runs", nor a
            // value that reads run. Nesting is ignored, so a key may sit inside an inner object.
            size_t found = line.find("\"" + k + "\":", at);
            if (found == std::string::npos) return false;
            // The next search starts at this key, not after it, so a list must not name the same
            // key twice in a row.
            at = found;
        }
        return true;
    }

    fs::path dir;
};

TEST_F(ScenarioBinary, EveryCommandOnceGivesTheDocumentedLines) {
    Outcome o = PlayScenario("every_command.scn");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    std::vector<std::string> lines = Lines(o.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), R"({"ev":"scene","frame":0,"real":0,"game":0,"name":"Loading"})");

    std::vector<std::string> inspects = LinesStarting(o.out, R"({"inspect")");
    ASSERT_EQ(inspects.size(), 3u);
    EXPECT_TRUE(InOrder(inspects[0], {"inspect", "found", "active_self", "active", "tag", "local_position",
                                      "position", "rotation", "local_scale", "components"}))
        << inspects[0];
    EXPECT_NE(inspects[0].find(R"("components":{"Text":{"text":"HAULAGE"}})"), std::string::npos)
        << inspects[0];
    // A yaw of 90 degrees as x, y, z, w: y is sin 45° and w is cos 45°, both 0.707107. Local and
    // world positions agree, so no parent shifts the object.
    EXPECT_NE(
        inspects[1].find(R"("local_position":[1,2,3],"position":[1,2,3],"rotation":[0,0.707107,0,0.707107])"),
        std::string::npos)
        << inspects[1];
    // Inspecting a missing object is an answer, not an error: the line ends after found, and the
    // scenario goes on.
    EXPECT_EQ(inspects[2], R"({"inspect":"NoSuchObject","found":false})");

    EXPECT_EQ(
        LinesStarting(o.out, R"({"ev":"press_ignored")"),
        (std::vector<std::string>{
            R"({"ev":"press_ignored","frame":0,"real":0,"game":0,"name":"NoSuchButton","why":"not found"})",
            R"({"ev":"press_ignored","frame":0,"real":0,"game":0,"name":"Title","why":"not a button"})"}));

    // One store event: after the start, the change from 3 to 4; the repeated write is silent.
    std::vector<std::string> runs;
    for (const std::string& l : LinesStarting(o.out, R"({"ev":"store")"))
        if (l.find(R"("key":"Runs")") != std::string::npos) runs.push_back(l);
    // The clock reads 0.133333 because eight frames have passed at 60 per second.
    EXPECT_EQ(runs,
              std::vector<std::string>{
                  R"({"ev":"store","frame":8,"real":0.133333,"game":0.133333,"key":"Runs","value":4})"});

    std::vector<std::string> dumps = LinesStarting(o.out, R"({"dump")");
    ASSERT_EQ(dumps.size(), 1u) << "the dump after quit must not run";
    const std::string& d = dumps[0];
    EXPECT_TRUE(InOrder(d, {"dump",
                            "frame",
                            "real",
                            "game",
                            "time_scale",
                            "scene",
                            "run",
                            "TotalMoney",
                            "TruckShowing",
                            "TrailerShowing",
                            "LevelToPlay",
                            "FirstPlay",
                            "store",
                            "render",
                            "fog",
                            "ambient",
                            "sky",
                            "quality",
                            "audio_paused",
                            "never_sleep",
                            "vehicle",
                            "ads",
                            "CompleteCounter",
                            "FailCounter",
                            "PauseCounter",
                            "LevelSelectionCounter",
                            "isforfreecoins",
                            "routines"}))
        << d;
    EXPECT_EQ(
        d.rfind(R"({"dump":true,"frame":8,"real":0.133333,"game":0.133333,"time_scale":1,"scene":"Loading",)",
                0),
        0u)
        << d;
    EXPECT_NE(d.find(R"("Name":"an earlier player")"), std::string::npos) << d;
    EXPECT_NE(d.find(R"("Runs":4)"), std::string::npos) << d;
    // At frame 8 the app is still on the Loading scene, so its loading routine is the one listed
    // as running.
    EXPECT_NE(d.find(R"("routines":["LoadingMain"])"), std::string::npos) << d;

    std::vector<std::string> quits = LinesStarting(o.out, R"({"ev":"quit")");
    EXPECT_EQ(quits, std::vector<std::string>{R"({"ev":"quit","frame":8,"real":0.133333,"game":0.133333})"});
    EXPECT_EQ(lines.back(), quits.front()) << "nothing is printed after quit";
}

TEST_F(ScenarioBinary, ABadLineStopsTheRunWithStatusTwoAndNamesTheLine) {
    Outcome o = PlayScenario("bad_line.scn");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "line 6: unknown command \"jump\"\n");
    EXPECT_EQ(LinesStarting(o.out, R"({"dump")").size(), 1u)
        << "the lines before the bad one ran, none after";
}

TEST_F(ScenarioBinary, ErrorsOfEveryKindNameTheirLine) {
    struct Case {
        std::string text;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"start\nframes 2x\n", "line 2: frames: \"2x\" is not a whole number\n"},
        {"# note\n\nads video.bonus fill\n", "line 3: ads: unknown offer \"video.bonus\""},
        {"start\ncall Nobody.Jump\n", "line 2: call Nobody.Jump: unknown type \"Nobody\"\n"},
        {"slider EngineSlider 1\n", "line 1: slider: no object called \"EngineSlider\"\n"},
        {"drive 0 2 0\n", "line 1: drive: steer 2 is outside -1 to 1\n"},
        {"press \"Level 1\n", "line 1: a quote is not closed\n"},
    };
    for (const Case& c : cases) {
        Outcome o = Play("--headless --scenario -", &c.text);
        EXPECT_EQ(o.status, 2) << c.text;
        // Compares the start of the output, which lets the case for the unknown offer leave out
        // the rest of its message.
        EXPECT_EQ(o.err.rfind(c.err, 0), 0u) << c.text << " -> " << o.err;
    }
}

TEST_F(ScenarioBinary, PressOnTheMenuIgnoresALockedAndAHiddenButton) {
    // On a fresh store the sound is on, so its button is locked; truck 0 is owned, so its buy button hides.
    const std::string text =
        "start\nrun 1.5\npress SoundOnB\npress OnMainPlayButton\nrun 1\npress TruckBuyButton\n";
    Outcome o = Play("--headless --scenario -", &text);
    ASSERT_EQ(o.status, 0) << o.err;
    std::vector<std::string> ignored = LinesStarting(o.out, R"({"ev":"press_ignored")");
    // Exactly two also proves that the press on OnMainPlayButton between them was accepted.
    ASSERT_EQ(ignored.size(), 2u) << o.out;
    EXPECT_NE(ignored[0].find(R"("name":"SoundOnB","why":"not interactable")"), std::string::npos)
        << ignored[0];
    EXPECT_NE(ignored[1].find(R"("name":"TruckBuyButton","why":"inactive")"), std::string::npos)
        << ignored[1];
}

TEST_F(ScenarioBinary, TheAppClosingItselfEndsTheScenario) {
    // The back key on the menu quits the app: the lines after it are not even read.
    const std::string text = "start\nrun 1.5\nkey back\nframes 5\ndump\njump\n";
    Outcome o = Play("--headless --scenario -", &text);
    EXPECT_EQ(o.status, 0) << o.err;
    std::vector<std::string> lines = Lines(o.out);
    ASSERT_FALSE(lines.empty());
    // 1.5 s is 90 frames and the back key lands in the next one, so the app quits in frame 91, at
    // 91 / 60 = 1.516667 s. That is the first of the five frames asked for.
    EXPECT_EQ(lines.back(), R"({"ev":"quit","frame":91,"real":1.516667,"game":1.516667})");
    EXPECT_TRUE(LinesStarting(o.out, R"({"dump")").empty());
}

// Two separate processes share one file, so the values in the second dump can have come from the
// disk only.
TEST_F(ScenarioBinary, QuitFlushesTheStoreSoTheNextStartSeesIt) {
    std::string store = ShellQuote((dir / "progress.db").string());
    Outcome first = PlayScenario("store_first.scn", "--store " + store);
    ASSERT_EQ(first.status, 0) << first.err;
    Outcome second = PlayScenario("store_second.scn", "--store " + store);
    ASSERT_EQ(second.status, 0) << second.err;
    std::vector<std::string> dumps = LinesStarting(second.out, R"({"dump")");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_NE(dumps[0].find(R"("Coins":7)"), std::string::npos) << dumps[0];
    EXPECT_NE(dumps[0].find(R"("Player":"first run")"), std::string::npos) << dumps[0];

    // Without --store every run starts from an empty store.
    Outcome fresh = PlayScenario("store_second.scn");
    // Also shows that Coins in the second run came from the file: neither the app nor that
    // scenario produces the key.
    EXPECT_EQ(fresh.out.find("Coins"), std::string::npos);
}

TEST_F(ScenarioBinary, SavedEventsTellWhichKeysReachedTheFileAtTheStartOfTheNextFrame) {
    // The value 3, written before the start, is saved with frame 1 and reported in frame 2,
    // together with keys the app wrote itself. The value 7 is written after frame 2, saved with
    // frame 3 and reported in frame 4. The frames after each write are needed for its event to
    // appear before quit.
    const std::string text = "store Coins int 3\nstart\nframes 2\nstore Coins int 7\nframes 2\nquit\n";
    const std::string store = ShellQuote((dir / "progress.db").string());
    Outcome o = Play("--headless --scenario - --store " + store, &text);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(
        LinesStarting(o.out, R"({"ev":"saved")"),
        (std::vector<std::string>{
            R"({"ev":"saved","frame":2,"real":0.033333,"game":0.033333,"keys":["Coins","DayOrNight","LevelCompleted"],"of_frame":1})",
            R"({"ev":"saved","frame":4,"real":0.066667,"game":0.066667,"keys":["Coins"],"of_frame":3})"}));
    // The same run on a store of its own prints the same bytes; a store in memory saves nothing.
    fs::remove(dir / "progress.db");
    EXPECT_EQ(Play("--headless --scenario - --store " + store, &text).out, o.out);
    EXPECT_TRUE(LinesStarting(Play("--headless --scenario -", &text).out, R"({"ev":"saved")").empty());
}

TEST_F(ScenarioBinary, AScenarioThatCannotBeReadIsAnError) {
    // A directory is tried besides a missing file because on Linux it can be opened for reading
    // and fails at the first read, so checking the open alone would not catch it.
    fs::create_directories(dir / "folder.scn");
    for (const fs::path& path : {dir / "folder.scn", dir / "missing.scn"}) {
        Outcome o = Play("--headless --scenario " + ShellQuote(path.string()));
        EXPECT_EQ(o.status, 2) << path;
        EXPECT_NE(o.err.find(path.string()), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "");
    }
}

TEST_F(ScenarioBinary, InspectShowsTheTerrainsDrawingSwitchAndThePathLinesPoints) {
    // The waits let the scenes change: 1.2 s to reach the menu that answers MainUI calls, then 3.5
    // s for the level whose objects are inspected.
    const std::string text =
        "run 1.2\ncall MainUI.OnSelectLevel 1\nrun 3.5\ninspect Terrain\ninspect HitchGuide\n"
        "inspect OnPause\n";
    Outcome o = Play("--headless --scenario -", &text);
    ASSERT_EQ(o.status, 0) << o.err;
    std::vector<std::string> inspects = LinesStarting(o.out, R"({"inspect")");
    ASSERT_EQ(inspects.size(), 3u);
    EXPECT_NE(inspects[0].find(R"("components":{"Renderer":{"enabled":true}})"), std::string::npos)
        << inspects[0];
    const size_t line = inspects[1].find(R"("Line":{"points":[[)");
    ASSERT_NE(line, std::string::npos) << inspects[1];
    // The guide's curve: a point for each of its sixteen steps and one to end it.
    const std::string points = inspects[1].substr(line);
    // Each point opens one bracket and the list around them opens one more, so the total less one
    // is the number of points. The text runs to the end of the line, so this relies on no other
    // array following the points.
    EXPECT_EQ(std::count(points.begin(), points.end(), '[') - 1, 17) << points;
    EXPECT_EQ(inspects[2].find("Renderer"), std::string::npos) << "a button has no drawing switch";
}

// Guards repeatability: the full output of two processes must agree, including clocks and the
// order of events. Wall-clock time or unseeded randomness reaching the output would break it.
TEST_F(ScenarioBinary, TwoRunsOfOneScenarioPrintTheSameBytes) {
    Outcome a = PlayScenario("menu_walk.scn");
    Outcome b = PlayScenario("menu_walk.scn");
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(LinesStarting(a.out, R"({"dump")").size(), 2u);
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.err, b.err);
}

TEST_F(ScenarioBinary, FpsSetsTheVirtualClock) {
    const std::string text = "run 1\ndump\n";
    Outcome o = Play("--headless --fps 30 --scenario -", &text);
    ASSERT_EQ(o.status, 0) << o.err;
    // One second at 30 frames per second is 30 frames, where the usual rate would give 60. The
    // scenario has no start line because run starts the app. at(0) throws if no dump was printed,
    // which fails the test cleanly.
    EXPECT_EQ(
        LinesStarting(o.out, R"({"dump")").at(0).rfind(R"({"dump":true,"frame":30,"real":1,"game":1,)", 0),
        0u)
        << o.out;
}

TEST_F(ScenarioBinary, HelpListsEveryOptionAndUsageErrorsExitTwo) {
    Outcome help = Play("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"--headless", "--scenario", "--store", "--config", "--fps", "--demo", "--check-levels", "--record",
          "--screenshot", "--at", "--width", "--height", "--fullscreen", "--audio-device", "--seed"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    // A rate of zero has no frame length, so it is refused as a usage error before the scenario is
    // played.
    EXPECT_EQ(Play("--fps 0 --headless --scenario -").status, 2);
    EXPECT_EQ(Play("--no-such-option").status, 2);
    Outcome missing = Play("--headless --scenario " + ShellQuote((dir / "none.scn").string()));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("none.scn"), std::string::npos) << missing.err;
    Outcome record = Play("--record x.scn");
    EXPECT_EQ(record.status, 2);
    EXPECT_NE(record.err.find("not available yet"), std::string::npos);
}

TEST_F(ScenarioBinary, ABadConfigFileIsRefusedWithItsName) {
    fs::path config = dir / "broken.toml";
    // The table header is never closed, which makes the file invalid TOML.
    std::ofstream(config) << "[ads\nprimary_app_id = 3\n";
    Outcome o = Play("--config " + ShellQuote(config.string()) + " --headless --scenario -");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("broken.toml"), std::string::npos) << o.err;
}

TEST_F(ScenarioBinary, TheDemoTellsItsStoryInSentences) {
    // With neither a scenario nor a demo option, a headless start plays the demo and prints
    // sentences for a reader instead of JSON events.
    Outcome o = Play("--headless");
    ASSERT_EQ(o.status, 0) << o.err;
    std::vector<std::string> lines = Lines(o.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "[  0.00 s] player starts the app");
    EXPECT_EQ(lines[1], "[  0.00 s] screen: Loading");
    EXPECT_NE(o.out.find("] screen: MainScene"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("] demo over after"), std::string::npos) << o.out;
    EXPECT_EQ(lines.back().rfind("level 1: won in", 0), 0u)
        << "then the autopilot wins level 1: " << lines.back();
    EXPECT_EQ(o.out.find("{\""), std::string::npos) << "the demo prints no JSON";
}

}  // namespace
