#pragma once
// Checks that a level can be played: the start markers stand on the ground, the zones lie on the
// terrain, and the way from the truck's start through the trailer to the parking zone stays on the
// terrain, off the game-over zones and no steeper than the truck can climb. `haulage --check-levels`
// runs it over the sixteen level files.
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/data/level_data.h"

namespace hg {

struct LevelCheckLimits {
    // How far a start marker may sit under the ground before it counts as buried, in metres.
    float groundTolerance = 0.25f;
    // The steepest grade (rise over run) the truck climbs with the trailer behind it.
    float maxGrade = 0.30f;
    // The grade is measured over this run, about a wheelbase, so that one bump does not count.
    float gradeRun = 4.0f;
    // Distance between two samples of the way, in metres.
    float sampleStep = 1.0f;
    // Room the truck needs beside the way: the way keeps this far from every game-over zone.
    float clearance = 1.0f;
    // A zone the truck can enter reaches from the ground up to this height above it (the cab roof).
    float vehicleHeight = 3.0f;
};

struct LevelProblem {
    // The level file's key: "parking", "truck.position", "route[3]", "game_over[1]", "route".
    std::string key;
    std::string what;
};

// Every problem of one level, in a fixed order; empty when it can be played.
std::vector<LevelProblem> CheckLevel(const LevelData& level, const LevelCheckLimits& limits = {});

// Loads and checks one level file; each problem as "FILE: KEY: what is wrong". A file that does not
// load gives the loader's message alone.
std::vector<std::string> CheckLevelFile(const std::string& path, int number,
                                        const LevelCheckLimits& limits = {});

// Checks level01.toml to level16.toml of the level folder, writes every problem and a summary line
// to `out`, and returns 0 when all pass, 1 otherwise.
int ReportLevelChecks(std::ostream& out, const LevelCheckLimits& limits = {});

}  // namespace hg
