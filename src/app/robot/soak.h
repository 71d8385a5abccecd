#pragma once
// The soak: long simulated play from seeded random input (menus, garage, settings, levels, pauses,
// outcomes, advertisement outcomes, and restarts of the app on the same store file) that checks after
// every frame what must always hold: the balance is never negative, "LevelCompleteT" stays within 0
// to 15, every level up to "LevelCompleteT" + 1 is open and the later ones are locked, the store
// reopens with what the last run left in it, and memory does not grow once warmed up.
#include <cstdint>
#include <iosfwd>
#include <string>

namespace hg {

struct SoakOptions {
    // Simulated time: frames of the virtual clock (frames / fps), not wall time; the soak runs as fast
    // as it can.
    double seconds = 60.0;
    uint64_t seed = 1;
    // Empty: a store file in a temporary folder, removed afterwards unless the soak failed.
    std::string storePath;
    double fps = 60.0;
    // Progress lines every ten simulated minutes (null: none).
    std::ostream* progress = nullptr;
};

struct SoakReport {
    bool ok = true;
    // What broke, at which frame of which start of the app, and how to replay it.
    std::string failure;
    uint64_t frames = 0;
    double simulatedSeconds = 0;
    double wallSeconds = 0;
    int appStarts = 0;
    int levelsEntered = 0;
    int levelsWon = 0;
    int levelsLost = 0;
    int presses = 0;
    // Bytes the heap holds with the menu open, when warmed up and at its highest afterwards (-1: not
    // measured, the soak was too short).
    int64_t heapAtWarmUp = -1;
    int64_t heapHighestAfter = -1;
    // Resident memory in KiB at the same moments.
    int64_t rssAtWarmUpKiB = -1;
    int64_t rssHighestAfterKiB = -1;
    std::string storePath;

    std::string Summary() const;
};

// The heap may grow by this much after the warm-up.
constexpr int64_t kSoakMemoryAllowance = 1 << 20;

SoakReport RunSoak(const SoakOptions& options);

// The command line that replays a soak.
std::string SoakReplayCommand(const SoakOptions& options);

// `haulage --soak SECONDS`: runs the soak, tells `out` how to replay it and how it went. Returns the exit
// status: 0 when every invariant held, 1 otherwise.
int RunSoakAndReport(const SoakOptions& options, std::ostream& out);

}  // namespace hg
