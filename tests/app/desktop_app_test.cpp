// The game in a window, stepped at real time: it opens, draws, takes its picture and quits.
#ifdef HAULAGE_DESKTOP

#include "app/desktop_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/physics/vehicle.h"
#include "progress/run_state.h"
#include "support/files.h"

using namespace hg;
namespace fs = std::filesystem;

namespace {

using testing_support::ReadAll;
using testing_support::ShellQuote;

// Gives each test a scratch folder for its store, pictures and recordings, so that files named by
// these tests stay out of the player's own folders.
class DesktopRun : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("haulage_desktop_run_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Without a display the window lives in SDL's offscreen driver.
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
            // The environment belongs to the whole process and is also inherited by the game
            // started through std::system below.
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setVideoDriver_ = true;
        }
    }
    void TearDown() override {
        // Only a value set by this fixture is taken back; a driver chosen by whoever started the
        // tests stays in place.
        if (setVideoDriver_) unsetenv("SDL_VIDEODRIVER");
        fs::remove_all(dir_);
    }
    fs::path dir_;
    bool setVideoDriver_ = false;
};

TEST_F(DesktopRun, WindowRunsAtRealTimeTakesItsPictureAndQuits) {
    DesktopOptions o;
    o.sound = false;
    o.vsync = false;
    o.storePath = (dir_ / "store.db").string();
    o.screenshotPath = (dir_ / "menu.png").string();
    // No beforeFrame hook is set here, so nothing in the test stops the run: it has to end by
    // itself after the picture.
    o.screenshotAt = 1.3;
    o.recordPath = (dir_ / "session.scenario").string();
    int status = RunDesktop(o);
    // Skips only when the run failed and left no picture. A failure after the picture was written
    // still reaches the status check below.
    if (status != 0 && !fs::exists(o.screenshotPath)) GTEST_SKIP() << "no window could be opened here";
    EXPECT_EQ(status, 0);
    // The size only tells a real picture from an empty or cut-off file; what it shows is not
    // checked.
    EXPECT_GT(fs::file_size(o.screenshotPath), 1000u);
    // The store reached the disk when the app ended: the menu wrote its coin balance.
    EXPECT_GT(fs::file_size(o.storePath), 0u);
    // The recording replays the session: it starts the app and runs its frames.
    std::ifstream in(o.recordPath);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("start"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("frames"), std::string::npos) << text.str();
}

TEST_F(DesktopRun, DemoDriverHooksOpenTheirScreenAndEndTheRun) {
    DesktopOptions o;
    o.sound = false;
    o.vsync = false;
    o.firstScreen = "PlayScene";
    // The hooks capture these by reference, which is sound because they run inside RunDesktop,
    // before this function returns. Level and scene are overwritten on each call, so the checks
    // see the last frame.
    int level = 0, frames = 0;
    std::string scene;
    o.beforeStart = [&](Engine&) { RunState::LevelToPlay = 2; };
    o.beforeFrame = [&](Engine& e) {
        level = RunState::LevelToPlay;
        scene = e.sceneName();
        VehicleInput::Set(1, 0, 0);
        // Counts first, then compares: calls 1 to 29 return true and call 30 returns false, which
        // leaves frames at exactly 30.
        return ++frames < 30;
    };
    int status = RunDesktop(o);
    // With frames still 0 the hook never ran, so the window did not open. A failure after the
    // first frame is reported as a real one.
    if (status != 0 && frames == 0) GTEST_SKIP() << "no window could be opened here";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(frames, 30) << "the run ends when the driver says so";
    EXPECT_EQ(scene, "PlayScene");
    EXPECT_EQ(level, 2);
}

TEST_F(DesktopRun, DrivenRunsAreNotRecorded) {
    DesktopOptions o;
    o.sound = false;
    // Should the run start after all, this hook stops it at the first frame, so the test fails
    // instead of hanging.
    o.beforeFrame = [](Engine&) { return false; };
    o.recordPath = (dir_ / "never.scenario").string();
    EXPECT_EQ(RunDesktop(o), 1);
    EXPECT_FALSE(fs::exists(o.recordPath));
}

// `--screenshot` on a scenario run adds a picture and changes nothing of what the run prints.
TEST_F(DesktopRun, CommandLinePictureOfAScenarioRun) {
    const std::string scenario = std::string(HAULAGE_SOURCE_DIR) + "/tests/scenarios/menu_walk.scn";
    const fs::path png = dir_ / "walk.png", plain = dir_ / "plain.txt", pictured = dir_ / "pictured.txt";
    // Both runs share this command, so the picture options are the only difference in what the
    // game is asked to do.
    const std::string game = std::string("'") + HAULAGE_BINARY + "' --headless --scenario '" + scenario + "'";
    // Asserted, because the comparison at the end means nothing without the plain run's output.
    ASSERT_EQ(std::system((game + " > '" + plain.string() + "'").c_str()), 0);
    int status = std::system(
        (game + " --screenshot '" + png.string() + "' --at 1.5 > '" + pictured.string() + "' 2>/dev/null")
            .c_str());
    if (status != 0 && !fs::exists(png)) GTEST_SKIP() << "no GL context here";
    EXPECT_EQ(status, 0);
    EXPECT_GT(fs::file_size(png), 1000u);
    // Compares standard output byte for byte; the pictured run's standard error was discarded and
    // plays no part.
    EXPECT_EQ(ReadAll(pictured), ReadAll(plain));
}

}  // namespace

#endif
