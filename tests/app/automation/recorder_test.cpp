/*
 * Checks that a session's inputs, written down as scenario lines, play back to the same event
 * output. The tests build up in layers: commands are formatted and parsed again, a Recorder is fed
 * by hand into a string stream, a Game runs in this process, and finally the built binary runs
 * through the shell on real files. In the last two layers a session is played while being
 * recorded, the recording is played as a scenario, and the two event outputs are compared as whole
 * strings. That works only if both runs start from the same state and use the same frame rate, so
 * each test sets these up alike.
 */
#include "app/automation/recorder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/automation/json_events.h"
#include "app/automation/scenario.h"
#include "app/automation/scenario_format.h"
#include "app/game.h"
#include "platform/ads/simulated_ads.h"
#include "platform/core/engine.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/ui.h"
#include "support/files.h"

using namespace hg;
namespace fs = std::filesystem;

namespace {

using testing_support::ReadAll;
using testing_support::ShellQuote;

// --- writing commands back as lines

struct FormatCase {
    const char* line;
    // The line the writer gives for the command read from `line`.
    const char* written;
};

class ScenarioFormat : public ::testing::TestWithParam<FormatCase> {};

// Parses the line, writes it, parses that text and writes it once more. The ASSERTs come before
// each dereference, so a rejected line stops the case with the parser's message.
TEST_P(ScenarioFormat, AWrittenLineReadsBackAsTheSameCommand) {
    const FormatCase& c = GetParam();
    ParsedLine first = ParseScenarioLine(c.line);
    ASSERT_TRUE(first.ok() && first.command) << c.line << " -> " << first.error;
    std::optional<std::string> written = FormatScenarioCommand(*first.command);
    ASSERT_TRUE(written.has_value()) << c.line;
    EXPECT_EQ(*written, c.written);
    ParsedLine again = ParseScenarioLine(*written);
    ASSERT_TRUE(again.ok() && again.command) << *written << " -> " << again.error;
    // An equal variant index proves only that the kind of command survived. The next check covers
    // the arguments, by comparing the second writing with the first.
    EXPECT_EQ(again.command->index(), first.command->index());
    EXPECT_EQ(FormatScenarioCommand(*again.command), written);
}

// In these rows the writer gives back exactly the line it was read from. Quotes stay where they
// carry meaning: around a space ("Level 1"), around empty text, which would otherwise leave no
// word at all, and around text that would read as a number or a truth value ("12", "false"). The
// sign of -0 has to survive too.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScenarioFormat,
    ::testing::Values(
        FormatCase{"store Coins int -12", "store Coins int -12"},
        FormatCase{"store \"my key\" text \"say \\\"hi\\\" \\\\ ok\"",
                   "store \"my key\" text \"say \\\"hi\\\" \\\\ ok\""},
        FormatCase{"store Name text \"\"", "store Name text \"\""},
        FormatCase{"ads cached.interstitial nofill", "ads cached.interstitial nofill"},
        FormatCase{"ads video.result skipped", "ads video.result skipped"},
        FormatCase{"ads primary.reward off", "ads primary.reward off"}, FormatCase{"start", "start"},
        FormatCase{"frames 12", "frames 12"}, FormatCase{"run 0.25", "run 0.25"},
        FormatCase{"press \"Level 1\"", "press \"Level 1\""},
        FormatCase{"press OnSetting", "press OnSetting"},
        FormatCase{"slider EngineSlider 0.1", "slider EngineSlider 0.1"}, FormatCase{"key back", "key back"},
        FormatCase{"drive -1 0.33333334 1e-07", "drive -1 0.33333334 1e-07"},
        FormatCase{"drive -0 0 0", "drive -0 0 0"},
        // A quoted number stays text, a real stays real, an integer stays an integer.
        FormatCase{"call PlayUI.Op 7 2.0 -0.5 true \"12\" \"false\" word \"two words\"",
                   "call PlayUI.Op 7 2.0 -0.5 true \"12\" \"false\" word \"two words\""},
        FormatCase{"teleport PlayerTractor 11.9 1.3 -160", "teleport PlayerTractor 11.9 1.3 -160"},
        FormatCase{"teleport Trailer 1 2 3 -45", "teleport Trailer 1 2 3 -45"}, FormatCase{"dump", "dump"},
        FormatCase{"inspect \"A B/C\"", "inspect \"A B/C\""}, FormatCase{"quit", "quit"}));

// The comparison is exact, so the writer must give enough digits to tell neighbouring floats
// apart, as with 0.99999994, the last one below 1. 16777217 does not fit a float's 24 bits; the
// literal is already 16777216 when it is written.
TEST(ScenarioFormat, AFloatComesBackToTheSameBits) {
    for (float f : {0.1f, 1.0f / 3.0f, -0.7f, 1e-30f, 0.99999994f, 16777217.0f, -3.4e38f}) {
        std::string line = *FormatScenarioCommand(SliderCommand{"S", f});
        ParsedLine parsed = ParseScenarioLine(line);
        ASSERT_TRUE(parsed.command.has_value()) << line;
        EXPECT_EQ(std::get<SliderCommand>(*parsed.command).value, f) << line;
    }
}

// A line break would split the command over two lines, and NaN and infinity are refused as
// arguments. The writer answers with an empty optional instead of an altered line, so callers have
// to check before dereferencing.
TEST(ScenarioFormat, WhatALineCannotHoldIsNotWritten) {
    EXPECT_FALSE(FormatScenarioCommand(PressCommand{"two\nlines"}).has_value());
    EXPECT_FALSE(FormatScenarioCommand(SliderCommand{"S", std::nanf("")}).has_value());
    EXPECT_FALSE(
        FormatScenarioCommand(CallCommand{"T", "Op", {std::numeric_limits<double>::infinity()}}).has_value());
}

// --- the recorder on its own

// The recording without its comment lines.
std::string Commands(const std::string& recording) {
    std::istringstream in(recording);
    std::string out;
    // rfind from position 0 matches only at the start of a line, so a command with "#" further
    // along is kept. getline drops the line break and it is added again, which also ends an
    // unterminated last line.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("#", 0) != 0) out += line + "\n";
    return out;
}

// Frames are counted up and written as one line when the next input arrives. A drive equal to the
// held one is no input: the third drive(1, 0, 0) falls between two frames, yet they still come out
// as a single "frames 2".
TEST(Recorder, InputsLandBetweenTheFramesTheyCameBetween) {
    std::ostringstream text;
    {
        Recorder r(text, RecordingSetup{});
        r.Ads("primary.interstitial fill");
        r.Start();
        for (int i = 0; i < 3; ++i) r.FrameAdvanced();
        r.Press("OnSetting");
        r.Drive(1, 0, 0);
        r.Drive(1, 0, 0);
        r.FrameAdvanced();
        r.Drive(1, 0, 0);
        r.FrameAdvanced();
        r.Drive(0.5f, -1, 0);
        EXPECT_TRUE(r.Key("back"));
        // Beyond the range the vehicle input clamps, and reads no number as 0: the line says so.
        r.Drive(2, std::nanf(""), -1.5f);
        // A key or ad setting that is refused returns false and leaves no line, so the frame count
        // around it is not split either.
        EXPECT_FALSE(r.Key("home"));
        EXPECT_FALSE(r.Ads("banner.top fill"));
        r.Slider("EngineSlider", 0.25f);
        r.Call("PlayUI", "OnWhichButton", {std::string("HornMusic")});
        r.FrameAdvanced();
        r.FrameAdvanced();
        // The destructor writes the frames that ran after the last input.
    }
    // Read after the block has closed, since the last "frames 2" is written by the destructor.
    EXPECT_EQ(Commands(text.str()),
              "ads primary.interstitial fill\nstart\nframes 3\npress OnSetting\ndrive 1 0 0\nframes 2\n"
              "drive 0.5 -1 0\nkey back\ndrive 1 0 -1\nslider EngineSlider 0.25\ncall PlayUI.OnWhichButton "
              "HornMusic\nframes 2\n");
}

// The first FrameAdvanced writes "start" by itself, so the later Start adds nothing and the frames
// before and after it join as "frames 2". Once Quit has written its line, the press, the frame and
// Finish leave no trace.
TEST(Recorder, TheFirstFrameStartsTheAppAndNothingIsWrittenAfterQuit) {
    std::ostringstream text;
    Recorder r(text, RecordingSetup{});
    r.Drive(0, 0, 0);  // the held input at the start: no change
    r.FrameAdvanced();
    r.Start();
    r.FrameAdvanced();
    r.Quit();
    r.Press("Late");
    r.FrameAdvanced();
    r.Finish();
    EXPECT_EQ(Commands(text.str()), "start\nframes 2\nquit\n");
}

// Each Recorder is destroyed at once, which shows that the header does not wait for an input. An
// empty store path is described as a fresh store in memory and an empty scenario name as the
// window; the config path is quoted because it contains a space.
TEST(Recorder, TheHeaderSaysHowToReplay) {
    std::ostringstream fresh, filed;
    { Recorder r(fresh, RecordingSetup{30, 7, "", "my config.toml", "in.scn"}); }
    { Recorder r(filed, RecordingSetup{60, 1, "/tmp/progress.db", "", ""}); }
    EXPECT_NE(fresh.str().find("--fps 30 --seed 7 --config \"my config.toml\""), std::string::npos)
        << fresh.str();
    EXPECT_NE(fresh.str().find("fresh store in memory"), std::string::npos) << fresh.str();
    EXPECT_NE(fresh.str().find("the scenario in.scn"), std::string::npos) << fresh.str();
    EXPECT_NE(filed.str().find("store file /tmp/progress.db"), std::string::npos) << filed.str();
    EXPECT_NE(filed.str().find("the window"), std::string::npos) << filed.str();
    // The header consists of comment lines only, and without a frame or an input not even "start"
    // is written.
    EXPECT_EQ(Commands(filed.str()), "");
}

// --- a session and its replay

// Into level 1 through the menu, driving, a slider, a call, the pause menu and a teleport.
const char* const kSession =
    "store Sound int 1\n"
    "ads primary.interstitial fill\n"
    "start\n"
    "run 1.5\n"
    "press OnMainPlayButton\n"
    "run 1\n"
    "press TruckScrPlayButton\n"
    "run 1\n"
    "press TrailerScrPlayButton\n"
    "run 1\n"
    "press Level1\n"
    "run 4\n"
    "drive 1 0 0\n"
    "frames 45\n"
    "drive 0.7 0.33333 0.1\n"
    "drive 0.7 0.33333 0.1\n"
    "frames 1\n"
    "drive 0.7 -0.2 0\n"
    "frames 19\n"
    "slider EngineSlider 0.731\n"
    "call PlayUI.OnWhichButton HornMusic\n"
    "press NoSuchButton\n"
    "frames 3\n"
    "press OnHeadlight\n"
    "drive 0 0 1\n"
    "frames 30\n"
    "inspect PlayerTractor\n"
    "key back\n"
    "frames 10\n"
    "press OnResume\n"
    "frames 10\n"
    "teleport PlayerTractor 11.9 12 -150 10\n"
    "ads video.result skipped\n"
    "frames 20\n"
    "dump\n";

// What one run leaves behind: the printed events, the recording (empty unless asked for) and the
// runner's status, -1 until Run has returned.
struct Played {
    std::string events;
    std::string recording;
    int status = -1;
};

// Plays `scenario` in this process; with `record` the session is recorded too.
Played Play(const std::string& scenario, bool record) {
    // The streams and the sink are declared outside the block because the game, the runner and the
    // recorder write to them until they are destroyed.
    Played p;
    std::ostringstream events, recording, err;
    JsonEventSink sink(events);
    GameOptions options;
    options.events = &sink;
    {
        Game game(options);
        ScenarioRunner runner(game, events);
        std::unique_ptr<Recorder> recorder;
        if (record) {
            // Declared after the game and the runner, so it is destroyed before them; the runner
            // holds only a plain pointer to it and is not run again after that.
            recorder = std::make_unique<Recorder>(recording, RecordingSetup{});
            runner.SetRecorder(recorder.get());
        }
        std::istringstream in(scenario);
        p.status = runner.Run(in, err);
        game.Shutdown();
    }
    // Both texts are taken after the block, when the recorder's destructor has added the frames
    // that followed the last input.
    p.events = events.str();
    p.recording = recording.str();
    return p;
}

// The PlayScene check keeps the comparison meaningful: two sessions stuck in the menu would match
// as well. The search for "run " covers the header too, so those words in a header comment would
// also fail the test.
TEST(RecordAndReplay, TheReplayPrintsTheSameBytesAsTheSession) {
    Played original = Play(kSession, true);
    ASSERT_EQ(original.status, 0);
    ASSERT_NE(original.events.find(R"("name":"PlayScene")"), std::string::npos)
        << "the session reaches the level";
    EXPECT_EQ(original.recording.find("run "), std::string::npos) << "time is written as frames";
    Played replay = Play(original.recording, false);
    ASSERT_EQ(replay.status, 0);
    EXPECT_EQ(replay.events, original.events);
}

// Joining frames and dropping repeated drives must have nothing left to do the second time. A
// difference here means the recorder alters a command that it wrote itself.
TEST(RecordAndReplay, ARecordingOfARecordingIsTheSameRecording) {
    Played original = Play(kSession, true);
    Played again = Play(original.recording, true);
    EXPECT_EQ(Commands(again.recording), Commands(original.recording));
}

// 1.5 seconds at 60 frames per second give "frames 90". The back key closes the app in the
// following frame, so 1 of the 50 requested frames is recorded and the dump is not reached. No
// "quit" is written; the replay has to close by itself at the same point.
TEST(RecordAndReplay, TheAppClosingItselfEndsTheRecordingAtThatFrame) {
    Played original = Play("start\nrun 1.5\nkey back\nframes 50\ndump\n", true);
    EXPECT_EQ(Commands(original.recording), "start\nframes 90\nkey back\nframes 1\n");
    EXPECT_EQ(Play(original.recording, false).events, original.events);
}

// The desktop's way: inputs reach the game directly and are handed to the recorder as they happen.
TEST(RecordAndReplay, ASessionDrivenThroughTheRecorderApiReplaysTheSame) {
    std::ostringstream events, recording;
    JsonEventSink sink(events);
    GameOptions options;
    options.events = &sink;
    {
        Game game(options);
        Engine& engine = game.engine();
        Recorder recorder(recording, RecordingSetup{});
        // The recorder does not act on the game. Each input in this test is given twice, to the
        // game and to the recorder, and both must see the same order relative to the frames.
        SimulatedAdsFor(engine)->SetFill(AdOffer::PrimaryInterstitial, true);
        recorder.Ads("primary.interstitial fill");
        game.Start();
        recorder.Start();
        // The input is set and recorded before RunFrame, and the frame is counted after it.
        // Counting first would put a changed drive one frame too late in the recording. Repeating
        // the same values for n frames still yields one drive line.
        auto frames = [&](int n, float throttle, float steer) {
            for (int i = 0; i < n; ++i) {
                // The held input is handed over every frame, as a window's controls do.
                VehicleInput::Set(throttle, steer, 0);
                recorder.Drive(throttle, steer, 0);
                game.RunFrame();
                recorder.FrameAdvanced();
            }
        };
        // A failed ASSERT returns from this lambda only; the test itself carries on with the next
        // step.
        auto tap = [&](const char* name) {
            GameObject* o = engine.FindByName(name);
            ASSERT_NE(o, nullptr) << name;
            o->GetComponent<Button>()->Click();
            recorder.Press(name);
        };
        // 90, 60, 60, 60 and 240 frames match the waits of 1.5, 1, 1, 1 and 4 seconds in kSession
        // at 60 frames per second.
        frames(90, 0, 0);
        tap("OnMainPlayButton");
        frames(60, 0, 0);
        tap("TruckScrPlayButton");
        frames(60, 0, 0);
        tap("TrailerScrPlayButton");
        frames(60, 0, 0);
        tap("Level1");
        frames(240, 0, 0);
        frames(30, 1, 0);
        frames(17, 1, 0.4f);
        engine.FindByName("EngineSlider")->GetComponent<Slider>()->SetValue(0.4f);
        recorder.Slider("EngineSlider", 0.4f);
        frames(13, 0.25f, -1);
        // A control that asks for more than full throttle or lock.
        frames(6, 1.5f, -2);
        // The key takes effect in the next frame, so it is recorded before that frame is counted.
        engine.PressBackKeyNextFrame();
        recorder.Key("back");
        frames(5, 0, 0);
        Application::Quit();
        recorder.Quit();
        game.Shutdown();
    }
    ASSERT_NE(events.str().find(R"("name":"PlayScene")"), std::string::npos);
    // The frames at throttle 1.5 and steer -2 stand in the recording as 1 and -1. The outputs
    // agree only if the game limits its input in the same way.
    Played replay = Play(recording.str(), false);
    ASSERT_EQ(replay.status, 0);
    EXPECT_EQ(replay.events, events.str());
}

// --- the binary

class RecordBinary : public ::testing::Test {
  protected:
    // The directory carries the test's name, so tests of this fixture do not share files. Clearing
    // it first removes what an interrupted earlier run left behind.
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("record_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the binary; returns the exit status, standard output in `out`, standard error in `err`.
    int Run(const std::string& args, std::string& out, std::string& err) {
        // Both files are replaced on each call, so `out` and `err` describe the latest run alone.
        // `args` goes into the shell command as it is, which is why callers quote their paths; the
        // empty standard input keeps the program from waiting for typing.
        fs::path o = dir / "out", e = dir / "err";
        std::string cmd = ShellQuote(HAULAGE_BINARY) + " " + args + " < /dev/null > " +
                          ShellQuote(o.string()) + " 2> " + ShellQuote(e.string());
        int raw = std::system(cmd.c_str());
        out = ReadAll(o);
        err = ReadAll(e);
        // std::system returns a wait status, not the exit code, so it has to be decoded before it
        // can be compared with 0 or 2. A command that did not exit normally gives -1.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    fs::path dir;
};

TEST_F(RecordBinary, TheRecordingOfAScenarioReplaysToTheSameEvents) {
    fs::path scenario = dir / "session.scn", recording = dir / "recorded.scn";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // binary opens it.
    std::ofstream(scenario) << kSession;
    std::string out1, err1, out2, err2;
    ASSERT_EQ(Run("--headless --fps 30 --scenario " + ShellQuote(scenario.string()) + " --record " +
                      ShellQuote(recording.string()),
                  out1, err1),
              0)
        << err1;
    EXPECT_NE(ReadAll(recording).find("--fps 30"), std::string::npos);
    // The rate has to be given again, because the header's "--fps 30" is only a comment. At 30
    // frames per second "run 1.5" is recorded as 45 frames, which would last half as long at 60.
    ASSERT_EQ(Run("--headless --fps 30 --scenario " + ShellQuote(recording.string()), out2, err2), 0) << err2;
    // Without this, two runs that print nothing would count as equal.
    EXPECT_FALSE(out1.empty());
    EXPECT_EQ(out2, out1);
}

TEST_F(RecordBinary, AReplayOnTheStoreFileAsTheSessionFoundItPrintsTheSame) {
    fs::path store = dir / "progress.db", copy = dir / "copy.db", earlier = dir / "earlier.scn",
             session = dir / "session.scn", recording = dir / "recorded.scn";
    std::ofstream(earlier) << "store TotalMoney int 4000\nstore Sound int 1\nstart\nrun 1.5\nquit\n";
    std::ofstream(session)
        << "start\nrun 1.5\npress OnMainPlayButton\nrun 1\npress OnBuyTruck\nrun 0.5\ndump\nquit\n";
    std::string out, err, recorded, replayed;
    ASSERT_EQ(Run("--headless --store " + ShellQuote(store.string()) + " --scenario " +
                      ShellQuote(earlier.string()),
                  out, err),
              0)
        << err;
    // Taken between the two runs: the earlier one has put 4000 into the store, and the session
    // about to be recorded may change it.
    fs::copy_file(store, copy);
    ASSERT_EQ(Run("--headless --store " + ShellQuote(store.string()) + " --scenario " +
                      ShellQuote(session.string()) + " --record " + ShellQuote(recording.string()),
                  recorded, err),
              0)
        << err;
    EXPECT_NE(ReadAll(recording).find("store file " + store.string()), std::string::npos);
    // The earlier state goes back where the session found it: the store's messages name its path.
    fs::copy_file(copy, store, fs::copy_options::overwrite_existing);
    ASSERT_EQ(Run("--headless --store " + ShellQuote(store.string()) + " --scenario " +
                      ShellQuote(recording.string()),
                  replayed, err),
              0)
        << err;
    // Equal outputs alone would also result if both runs ignored the store file; the amount shows
    // that it was read.
    EXPECT_NE(recorded.find("\"TotalMoney\":4000"), std::string::npos)
        << "the session saw the earlier run's store";
    EXPECT_EQ(replayed, recorded);
}

// The added "." spells the same file differently, so comparing the two paths as plain text would
// miss the clash. The scenario is read back because opening it for the recording would already
// have emptied it.
TEST_F(RecordBinary, ARecordingThatWouldReplaceItsScenarioOrCannotBeCreatedIsRefused) {
    fs::path scenario = dir / "session.scn";
    std::ofstream(scenario) << "start\nframes 3\n";
    std::string out, err;
    EXPECT_EQ(Run("--headless --scenario " + ShellQuote(scenario.string()) + " --record " +
                      ShellQuote((dir / "." / "session.scn").string()),
                  out, err),
              2);
    EXPECT_NE(err.find("is the scenario being played"), std::string::npos) << err;
    EXPECT_EQ(ReadAll(scenario), "start\nframes 3\n") << "the scenario is untouched";
    // Its parent directories do not exist, so the file cannot be created. `out` now belongs to
    // this second run, and its being empty shows that the refusal comes before the scenario is
    // played.
    EXPECT_EQ(Run("--headless --scenario " + ShellQuote(scenario.string()) + " --record " +
                      ShellQuote((dir / "no" / "such" / "dir.scn").string()),
                  out, err),
              2);
    EXPECT_NE(err.find("cannot create the recording"), std::string::npos) << err;
    EXPECT_EQ(out, "") << "nothing ran";
}

}  // namespace
