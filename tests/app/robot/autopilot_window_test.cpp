// The autopilot demo in the window (SDL's offscreen driver where there is no display).
#ifdef HAULAGE_DESKTOP

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "app/desktop_app.h"
#include "app/robot/autopilot_run.h"

using namespace hg;

namespace {

TEST(AutopilotWindow, DrivesTheLevelInTheWindowAndSaysWhereItGotToWhenTimeIsUp) {
    // The offscreen driver is set only when neither variable exists, so a display or driver
    // already chosen is kept. The flag lets both ways out undo the change, or later tests in this
    // process would inherit it.
    const bool setDriver = !std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER");
    if (setDriver) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!DesktopAvailable()) {
        if (setDriver) unsetenv("SDL_VIDEODRIVER");
        GTEST_SKIP() << "no window can be opened here";
    }
    AutopilotRunOptions o;
    o.level = 1;
    // Two seconds run out during the drive to the trailer, so the run returns 1 and names that
    // stage.
    o.timeLimit = 2.0;
    std::ostringstream out;
    const int status = RunAutopilotDemo(o, false, out);
    if (setDriver) unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.str().find("level 1: driving to the trailer\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("level 1: not won (out of time after 2.0 s while driving to the trailer)"),
              std::string::npos)
        << out.str();
}

}  // namespace

#endif
