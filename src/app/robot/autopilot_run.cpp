/*
 * Plays one level with the autopilot at the controls, either in a plain frame loop or through
 * hooks given to the desktop window. Both ways store the chosen level and vehicles in the shared
 * run state, then let the pilot act ahead of each frame until it finishes or game time runs out.
 * The headless way also inspects the scene afterwards for hitch and cargo, which has to happen
 * before the game shuts down. The window way reports only an exit status and a line of text.
 */
#include "app/robot/autopilot_run.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "app/desktop_app.h"
#include "app/game.h"
#include "app/robot/autopilot.h"
#include "level/on_fall.h"
#include "platform/core/engine.h"
#include "platform/data/level_data.h"
#include "platform/physics/physics.h"
#include "platform/physics/vehicle.h"
#include "progress/run_state.h"

namespace hg {

namespace {

// Hitching takes about half a minute; the route is allowed a walking pace of 5 m/s.
constexpr double kHitchAllowance = 120.0;
constexpr double kRoutePace = 5.0;
constexpr double kParkingAllowance = 30.0;
// In the window the outcome menu stays in view this long (real seconds) before the demo ends.
constexpr double kWindowAfterOutcome = 5.0;

// Sums the straight legs between waypoints, without the rounding the driven path gets. Fewer than
// two waypoints give 0.
double RouteLength(const LevelData& level) {
    double sum = 0;
    for (size_t i = 0; i + 1 < level.route.size(); ++i)
        sum += std::hypot(level.route[i + 1].x - level.route[i].x, level.route[i + 1].y - level.route[i].y);
    return sum;
}

std::string Seconds(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", t);
    return buf;
}

// A load counts as aboard while its centre is over the trailer's bed and above it.
void CountCargo(Engine& engine, AutopilotResult& result) {
    GameObject* trailer = engine.FindWithTag("Trailer");
    const BoxCollider* bed = trailer ? trailer->GetComponent<BoxCollider>() : nullptr;
    for (OnFall* watched : engine.FindObjectsOfType<OnFall>()) {
        ++result.cargoTotal;
        // Without a trailer or its box the loads still count towards the total, but none is
        // aboard.
        if (!bed) continue;
        // Measured in the trailer's own frame, relative to the box's centre, so the trailer's
        // heading and place don't matter.
        const Vec3 local =
            trailer->transform().InverseTransformPoint(watched->transform().position()) - bed->center;
        if (std::fabs(local.x) < bed->size.x * 0.5f && std::fabs(local.z) < bed->size.z * 0.5f &&
            local.y > 0.0f && local.y < 4.0f)
            ++result.cargoAboard;
    }
}

LevelData LevelFor(int number) {
    return LoadLevelFile(LevelFilePath(number), number).level;
}

// Run state and input are static and outlive a single game, so each run sets them afresh;
// otherwise a control held in the previous run would carry over.
void PrepareRun(const AutopilotRunOptions& o) {
    RunState::LevelToPlay = o.level;
    RunState::TruckShowing = o.truck;
    RunState::TrailerShowing = o.trailer;
    VehicleInput::Reset();
}

}  // namespace

double AutopilotTimeLimit(int level) {
    // A 1000 m route gets 120 + 200 + 30 = 350 s.
    return kHitchAllowance + RouteLength(LevelFor(level)) / kRoutePace + kParkingAllowance;
}

AutopilotResult PlayLevelWithAutopilot(const AutopilotRunOptions& o, std::ostream* progress) {
    const auto wallStart = std::chrono::steady_clock::now();
    const std::string prefix = "level " + std::to_string(o.level) + ": ";
    auto say = [&](const std::string& line) {
        if (progress) *progress << prefix << line << '\n' << std::flush;
    };
    GameOptions g;
    g.fps = o.fps;
    g.seed = o.seed;
    g.storePath = o.storePath;
    g.events = o.events;
    Game game(std::move(g));
    PrepareRun(o);
    Engine& engine = game.engine();
    engine.Boot("PlayScene");

    Autopilot pilot(LevelFor(o.level));
    pilot.onNews = say;
    const double limit = o.timeLimit > 0 ? o.timeLimit : AutopilotTimeLimit(o.level);
    // The limit is in game time, so a slow machine doesn't shorten the attempt.
    while (!pilot.finished() && engine.gameTime() < limit) {
        pilot.Drive(engine);
        game.RunFrame();
    }
    // The loop ends after a frame the pilot hasn't looked at yet. This last look lets it notice an
    // outcome that came with that frame.
    pilot.Drive(engine);
    VehicleInput::Set(0, 0, 0);

    AutopilotResult r;
    r.won = pilot.stage() == Autopilot::Stage::Won;
    r.gameTime = engine.gameTime();
    r.hitchedAt = pilot.hitchedAt();
    // The pilot reports a negative time until it has hitched.
    r.hitched = r.hitchedAt >= 0;
    r.hitchAttempts = pilot.hitchAttempts();
    CountCargo(engine, r);
    // Separate from `hitched`, which stays true even if the trailer comes loose later on.
    if (GameObject* trailer = engine.FindWithTag("Trailer"))
        if (const TrailerController* tc = trailer->GetComponent<TrailerController>())
            r.hitchedAtEnd = tc->hitched();
    if (!r.won) {
        // A pilot that has neither won nor lost can only have left the loop through the time
        // limit.
        r.why = pilot.stage() == Autopilot::Stage::Lost
                    ? pilot.lossReason()
                    : "out of time after " + Seconds(limit) + " while " + StageName(pilot.stage());
        say("not won (" + r.why + ")");
    }
    // Comes after the scene has been read, since the trailer and its components are looked up
    // through this game's engine.
    game.Shutdown();
    VehicleInput::Reset();
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return r;
}

int RunAutopilotDemo(const AutopilotRunOptions& o, bool headless, std::ostream& out,
                     const DesktopOptions& window) {
    if (headless || !DesktopAvailable()) {
        if (!headless) out << "no window here: the autopilot plays level " << o.level << " headless\n";
        return PlayLevelWithAutopilot(o, &out).won ? 0 : 1;
    }
    const std::string prefix = "level " + std::to_string(o.level) + ": ";
    Autopilot pilot(LevelFor(o.level));
    pilot.onNews = [&](const std::string& line) { out << prefix << line << '\n' << std::flush; };
    const double limit = o.timeLimit > 0 ? o.timeLimit : AutopilotTimeLimit(o.level);
    bool outOfTime = false;
    double endsAt = -1;
    DesktopOptions d = window;
    // A driven run is not recorded; the demo keeps to its own store (a fresh one unless given).
    d.recordPath.clear();
    d.fps = o.fps;
    d.seed = o.seed;
    d.storePath = o.storePath;
    d.beforeStart = [&](Engine&) { PrepareRun(o); };
    d.firstScreen = "PlayScene";
    // The hooks hold references to locals of this function, which stay alive because RunDesktop is
    // called, and returns, within it.
    d.beforeFrame = [&](Engine& engine) {
        // On other screens the pilot rests and the time limit isn't checked.
        if (engine.sceneName() != "PlayScene") return true;
        if (!pilot.finished()) {
            if (engine.gameTime() >= limit) {
                outOfTime = true;
                return false;
            }
            pilot.Drive(engine);
            // Set once, in real time: a finish at 80 s keeps the window until 85 s.
            if (pilot.finished()) endsAt = engine.realTime() + kWindowAfterOutcome;
            return true;
        }
        // The outcome menu stays in view for a few seconds.
        VehicleInput::Set(0, 0, 1);
        return engine.realTime() < endsAt;
    };
    const int status = RunDesktop(d);
    VehicleInput::Reset();
    // A failure of the window itself is passed on ahead of the level's outcome.
    if (status != 0) return status;
    if (pilot.stage() == Autopilot::Stage::Won) return 0;
    std::string why = pilot.lossReason();
    // Undecided here means the limit was hit or the window was closed early; the flag set in the
    // frame hook tells which.
    if (pilot.stage() != Autopilot::Stage::Lost)
        why = (outOfTime ? "out of time after " + Seconds(limit) : std::string("the window was closed")) +
              " while " + StageName(pilot.stage());
    out << prefix << "not won (" << why << ")\n";
    return 1;
}

}  // namespace hg
