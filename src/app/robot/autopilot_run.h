#pragma once
// The autopilot demo: one level played by the autopilot with the default (or a chosen) truck and
// trailer, headless with readable progress lines, or in the window.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "app/desktop_app.h"

namespace hg {

class EventSink;

struct AutopilotRunOptions {
    int level = 1;
    int truck = 0;
    int trailer = 0;
    // Game seconds the autopilot has for the level; 0: the level's own allowance.
    double timeLimit = 0;
    double fps = 60.0;
    uint64_t seed = 1;
    // Empty: a fresh store in memory.
    std::string storePath;
    // Receives the game's events as well (tests).
    EventSink* events = nullptr;
};

struct AutopilotResult {
    bool won = false;
    // Game seconds from the screen's start to the end of the attempt (or to the time limit).
    double gameTime = 0;
    double wallSeconds = 0;
    // Why it was not won; empty when won.
    std::string why;
    bool hitched = false;
    double hitchedAt = -1;
    // Whether the trailer was still hitched when the attempt ended.
    bool hitchedAtEnd = false;
    int hitchAttempts = 0;
    // Watched loads still on the trailer at the end, of how many.
    int cargoAboard = 0;
    int cargoTotal = 0;
};

// The game time a level allows the autopilot: time for the hitch plus the route at a slow pace.
double AutopilotTimeLimit(int level);

// Plays one level headless. Progress lines ("level 3: hitched at 14.2 s") go to `progress` when
// given, ending with "level N: won in T s" or "level N: not won (why)".
AutopilotResult PlayLevelWithAutopilot(const AutopilotRunOptions& options, std::ostream* progress);

// `haulage --demo LEVEL`: in the window unless `headless` (with the window settings of `window`;
// the run's own store, clock and seed come from `options`); returns 0 when the level was won.
int RunAutopilotDemo(const AutopilotRunOptions& options, bool headless, std::ostream& out,
                     const DesktopOptions& window = {});

}  // namespace hg
