// The soak: random play from a seed, with the invariants checked after every frame.
#include "app/robot/soak.h"

#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <vector>

#include "app/game.h"
#include "platform/ads/simulated_ads.h"
#include "platform/core/engine.h"
#include "platform/core/scripting.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/ui.h"
#include "progress/run_state.h"

namespace hg {

namespace {

namespace fs = std::filesystem;
using WallClock = std::chrono::steady_clock;
using StoreContents = std::map<std::string, StoreValue, std::less<>>;

// "LevelCompleteT" opens one level beyond those cleared, so 15 is enough to open level 16, the
// last one. The two constants must change together.
constexpr int kLevelCount = 16;
constexpr int32_t kLastLevelCompleteT = 15;
// The menu has settled (panels in place, first-start pop-up shown) this many frames after it opened:
// memory is read there, so that every reading finds the game in the same state.
constexpr uint64_t kMenuSettledFrames = 120;
// Readings from the first fifth of the soak are the warm-up (caches filling, first level loads).
constexpr double kWarmUpShare = 0.2;
constexpr double kProgressEverySeconds = 600.0;

// Bytes handed out by malloc and not yet freed, over every arena.
int64_t HeapInUse() {
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
#else
    // Other C libraries (the browser's) have only the older call, whose fields are plain ints.
    const struct mallinfo info = mallinfo();
#endif
    // Large blocks are served by mmap and counted in hblkhd, not in uordblks; leaving them out
    // would hide a leak of big buffers.
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

// Takes the second number of statm, the resident size in pages: 5000 pages of 4096 bytes give
// 20000 KiB. If the file cannot be opened, both numbers stay 0 and so does the result.
int64_t ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0;
    int64_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<int64_t>(sysconf(_SC_PAGESIZE)) / 1024;
}

std::string Describe(const StoreValue& value) {
    if (const auto* number = std::get_if<int32_t>(&value)) return std::to_string(*number);
    return "\"" + std::get<std::string>(value) + "\"";
}

// What differs between the store a run left and the one the next run opened.
std::string StoreDifference(const StoreContents& left, const StoreContents& opened) {
    std::ostringstream out;
    for (const auto& [key, value] : left) {
        auto it = opened.find(key);
        if (it == opened.end())
            out << " \"" << key << "\" is gone (was " << Describe(value) << ");";
        else if (it->second != value)
            out << " \"" << key << "\" is " << Describe(it->second) << " (was " << Describe(value) << ");";
    }
    // The first pass walks only the old keys, so keys that exist only in the new store need this
    // second one.
    for (const auto& [key, value] : opened)
        if (!left.count(key)) out << " \"" << key << "\" appeared (" << Describe(value) << ");";
    return out.str();
}

// Watches the game's events: screen loads, and the store's own complaints.
class SoakEvents : public EventSink {
  public:
    // The counts run on across app starts, because one SoakEvents serves the whole soak.
    // screensLoaded therefore also identifies the screen on show: FollowScreens and EndTheAttempt
    // compare it with the value they noted, and a reload of the same scene still counts as a new
    // screen.
    void OnEvent(std::string_view ev, const std::string& fields) override {
        if (ev == "scene") {
            ++screensLoaded;
            if (fields.find("\"PlayScene\"") != std::string::npos) ++levelsEntered;
        } else if (ev == "log" && fields.find("\"level\":\"error\"") != std::string::npos &&
                   fields.find("progress store") != std::string::npos) {
            storeError = fields;
        }
    }
    uint64_t screensLoaded = 0;
    int levelsEntered = 0;
    std::string storeError;
};

// Each round starts a Game on the store file, plays until its random lifetime, a quit or the end
// of the soak, then shuts it down and keeps a copy of the store for the next start to compare. The
// choices are drawn from rng_ in order, so an added, removed or moved draw changes what follows
// it, and an old seed no longer replays the same play.
class Soak {
  public:
    // 60 s at 60 fps give 3600 frames, the first 720 of them warm-up. Negative seconds count as 0,
    // and then no app is started.
    explicit Soak(const SoakOptions& options)
        : options_(options),
          rng_(options.seed),
          totalFrames_(static_cast<uint64_t>(std::llround(std::max(0.0, options.seconds) * options.fps))),
          warmUpFrames_(static_cast<uint64_t>(static_cast<double>(totalFrames_) * kWarmUpShare)) {}

    SoakReport Run() {
        const auto started = WallClock::now();
        PrepareStorePath();
        while (report_.ok && frames_ < totalFrames_) {
            if (!StartApp()) break;
            PlayApp();
            EndApp();
        }
        // Comes before the folder is removed, since it can still fail the soak, and a failed soak
        // keeps its store file.
        FinishMemoryCheck();
        report_.frames = frames_;
        report_.simulatedSeconds = static_cast<double>(frames_) / options_.fps;
        report_.levelsEntered = events_.levelsEntered;
        report_.wallSeconds = std::chrono::duration<double>(WallClock::now() - started).count();
        if (report_.ok && ownFolder_) fs::remove_all(ownFolder_.value());
        return report_;
    }

  private:
    // --- the app's starts and ends

    void PrepareStorePath() {
        report_.storePath = options_.storePath;
        // With a path from the caller ownFolder_ stays empty, so Run deletes nothing of the
        // caller's.
        if (!report_.storePath.empty()) return;
        std::string pattern = (fs::temp_directory_path() / "haulage-soak-XXXXXX").string();
        // mkdtemp writes the real folder name over the X's in `pattern`, so the store path can be
        // built from it only afterwards.
        if (!mkdtemp(pattern.data())) {
            Fail("cannot make a folder for the store in " + fs::temp_directory_path().string());
            return;
        }
        ownFolder_ = pattern;
        report_.storePath = pattern + "/progress.db";
    }

    // A new start of the app on the same store file, which must hold what the last run left there.
    bool StartApp() {
        GameOptions game;
        game.fps = options_.fps;
        game.storePath = report_.storePath;
        // Each start gets its own seed, yet a reproducible one: seed 7 gives 7, 8 and 9 for the
        // first three starts.
        game.seed = options_.seed + static_cast<uint64_t>(report_.appStarts);
        game.events = &events_;
        // EndApp has already destroyed the previous Game. The assignment alone would build the new
        // one first, leaving two alive on the same file.
        game_ = std::make_unique<Game>(std::move(game));
        ++report_.appStarts;
        if (!events_.storeError.empty()) Fail("the store did not open cleanly: " + events_.storeError);
        if (leftByLastRun_ && game_->engine().store().All() != *leftByLastRun_)
            Fail("the store opened with other values than the last run left:" +
                 StoreDifference(*leftByLastRun_, game_->engine().store().All()));
        // Writes to the store, so it must follow the comparison above; otherwise its own values
        // would be reported as differences.
        LeaveAnEarlierRunsProgress();
        // At 60 fps a lifetime is 1800 to 21600 frames, counted from the current one.
        lifetimeEnds_ = frames_ + Frames(Between(30.0, 360.0));
        return report_.ok;
    }

    // Sometimes the store holds what a long career leaves: levels cleared, a balance near the limit.
    void LeaveAnEarlierRunsProgress() {
        ProgressStore& store = game_->engine().store();
        if (Chance(0.15)) store.SetInt("LevelCompleteT", Uniform(0, kLastLevelCompleteT));
        // At most 3000 below INT32_MAX, so that later earnings can reach the limit; a sum that
        // wrapped round would turn up as the negative balance CheckInvariants looks for.
        if (Chance(0.1)) store.SetInt("TotalMoney", INT32_MAX - Uniform(0, 3000));
        // Drawn independently of the line above: when both hit, this ordinary balance replaces the
        // huge one.
        if (Chance(0.1)) store.SetInt("TotalMoney", Uniform(0, 100000));
    }

    void EndApp() {
        if (!game_) return;
        game_->Shutdown();
        // Copied after Shutdown, so that anything written while closing is included, and before
        // the reset, which destroys the game the store is reached through.
        leftByLastRun_ = game_->engine().store().All();
        game_.reset();
    }

    // --- play

    void PlayApp() {
        // One action, then 0.05 to 3 seconds of frames (3 to 180 at 60 fps) for it to take effect.
        // A false from RunFrames may mean that the player quit, which is no failure: Run goes on
        // to EndApp and a new start.
        while (report_.ok && frames_ < totalFrames_ && frames_ < lifetimeEnds_) {
            Act();
            if (!RunFrames(Frames(Between(0.05, 3.0)))) return;
        }
    }

    void Act() {
        const std::string& scene = game_->engine().sceneName();
        // Happens whatever the screen; one other than the two below gets no input, only time.
        ChangeAdvertising();
        if (scene == "MainScene") ActInMenu();
        if (scene == "PlayScene") ActInLevel();
    }

    void ActInMenu() {
        // One roll picks the action: 60% a tap, 25% a level, 10% a setting, 2% the back key, and
        // the remaining 3% nothing.
        const double roll = Between(0.0, 1.0);
        if (roll < 0.6) {
            PressSomething();
        } else if (roll < 0.85) {
            // Mostly a level that is open or the first locked one; now and then any level.
            const int32_t reachable = std::min(kLevelCount, Prefs::GetInt("LevelCompleteT") + 2);
            // With 3 levels cleared the usual draw is 1 to 5, where 4 is the last open level and 5
            // the first locked one. The inner max keeps the range valid for Uniform should the
            // stored value be below -1.
            SelectLevel(Chance(0.8) ? Uniform(1, std::max(reachable, 1)) : Uniform(1, kLevelCount));
        } else if (roll < 0.95) {
            Call("MainUI", Chance(0.5) ? "QualitySetting" : "SetMobileController", {int64_t{Uniform(0, 4)}});
        } else if (roll < 0.97) {
            // The back key on the menu closes the app.
            game_->engine().PressBackKeyNextFrame();
        }
    }

    void ActInLevel() {
        // The shares here are 45% taps, 35% driving input, 17% an outcome and 3% the back key.
        const double roll = Between(0.0, 1.0);
        if (roll < 0.45) {
            PressSomething();
        } else if (roll < 0.8) {
            VehicleInput::Set(static_cast<float>(Between(-0.5, 1.0)), static_cast<float>(Between(-1.0, 1.0)),
                              Chance(0.2) ? 1.0f : 0.0f);
        } else if (roll < 0.97) {
            EndTheAttempt();
        } else {
            game_->engine().PressBackKeyNextFrame();
        }
    }

    // The parking meter filled, or a game-over zone reached: once per attempt, as in play.
    void EndTheAttempt() {
        if (outcomeOfScreen_ == events_.screensLoaded) return;
        // Noted before the call, so a refused outcome is not tried again on this screen; the next
        // loaded screen allows a new one.
        outcomeOfScreen_ = events_.screensLoaded;
        if (Chance(0.6)) {
            if (Call("PlayUI", "OnLevelComplete", {})) ++report_.levelsWon;
        } else if (Call("PlayUI", "OnGameOverCo", {Between(0.0, 2.0)})) {
            ++report_.levelsLost;
        }
    }

    // A tap on one of the buttons a player could tap now.
    void PressSomething() {
        std::vector<Button*> tappable;
        // Interactable alone is not enough: a button under an inactive parent is not on show, and
        // clicking it would do what no player could.
        for (Button* button : game_->engine().FindObjectsOfType<Button>())
            if (button->interactable && button->gameObject().activeInHierarchy()) tappable.push_back(button);
        if (tappable.empty()) return;
        tappable[static_cast<size_t>(Uniform(0, static_cast<int32_t>(tappable.size()) - 1))]->Click();
        ++report_.presses;
    }

    // Choosing a level: an open one is taken, a locked one is refused.
    void SelectLevel(int32_t level) {
        // Both values are read before the call, which is judged against them: with 3 cleared,
        // choosing 4 must set LevelToPlay to 4, and choosing 5 must leave it as it was.
        const int32_t cleared = Prefs::GetInt("LevelCompleteT");
        const int32_t before = RunState::LevelToPlay;
        if (!Call("MainUI", "OnSelectLevel", {int64_t{level}})) return;
        const bool open = level <= cleared + 1;
        if (open && RunState::LevelToPlay != level)
            Fail("level " + std::to_string(level) + " is open (\"LevelCompleteT\" " +
                 std::to_string(cleared) + ") but choosing it did not take it");
        if (!open && RunState::LevelToPlay != before)
            Fail("level " + std::to_string(level) + " is locked (\"LevelCompleteT\" " +
                 std::to_string(cleared) + ") but choosing it took it");
    }

    void ChangeAdvertising() {
        if (!Chance(0.1)) return;
        SimulatedAds* ads = SimulatedAdsFor(game_->engine());
        if (!ads) return;
        constexpr AdOffer kOffers[] = {AdOffer::PrimaryInterstitial, AdOffer::PrimaryRewarded,
                                       AdOffer::VideoDefault, AdOffer::VideoRewarded,
                                       AdOffer::CachedInterstitial};
        // The bounds 0 to 4 are tied to the five entries of kOffers; an added offer needs a higher
        // bound to be drawn.
        ads->SetFill(kOffers[Uniform(0, 4)], Chance(0.7));
        ads->SetVideoResult(static_cast<ShowResult>(Uniform(0, 2)));
        ads->SetPrimaryReward(Chance(0.8));
    }

    bool Call(std::string_view type, std::string_view operation, std::vector<ScriptArg> args) {
        // An empty answer from the registry counts as success.
        return ScriptRegistry::Global().Call(game_->engine(), type, operation, std::move(args)).empty();
    }

    // False when the app has ended (closed by the player) or the soak is over.
    bool RunFrames(uint64_t count) {
        // The frame is counted first, so that Fail names it, and FollowScreens runs before the
        // checks because they rely on framesOnScreen_. A quit is looked at last, so the closing
        // frame of an app is checked too.
        for (uint64_t i = 0; i < count && frames_ < totalFrames_; ++i) {
            game_->RunFrame();
            ++frames_;
            FollowScreens();
            CheckInvariants();
            ReadMemoryInSettledMenu();
            ReportProgress();
            if (!report_.ok || game_->engine().quitRequested()) return false;
        }
        return frames_ < totalFrames_;
    }

    void FollowScreens() {
        // The frame in which a screen loads gets 0 and the one after it 1.
        if (events_.screensLoaded != screenSeen_) {
            screenSeen_ = events_.screensLoaded;
            framesOnScreen_ = 0;
        } else {
            ++framesOnScreen_;
        }
    }

    // --- the invariants

    void CheckInvariants() {
        ProgressStore& store = game_->engine().store();
        // The balance is held both in RunState and in the store; each is checked, since one may be
        // wrong while the other is not.
        if (RunState::TotalMoney < 0)
            Fail("the balance is negative: " + std::to_string(RunState::TotalMoney));
        if (store.GetInt("TotalMoney") < 0)
            Fail("the stored balance is negative: " + std::to_string(store.GetInt("TotalMoney")));
        const int32_t cleared = store.GetInt("LevelCompleteT");
        if (cleared < 0 || cleared > kLastLevelCompleteT)
            Fail("\"LevelCompleteT\" is " + std::to_string(cleared) + ", outside 0 to 15");
        // The frame that loaded the menu is skipped; from the next one on, the locks must agree
        // with the store.
        if (game_->engine().sceneName() == "MainScene" && framesOnScreen_ >= 1) CheckLocks(cleared);
    }

    // The menu shows no lock on the levels that are open and a lock on every other one.
    void CheckLocks(int32_t cleared) {
        // Starts at 2 because level 1 is open even with nothing cleared. The loop stops at the
        // first wrong lock.
        for (int level = 2; level <= kLevelCount && report_.ok; ++level) {
            GameObject* lock = game_->engine().FindByName("Level" + std::to_string(level) + "/Image");
            Image* picture = lock ? lock->GetComponent<Image>() : nullptr;
            // Failing here keeps a renamed or removed object from quietly switching the check off.
            if (!picture) {
                Fail("the menu has no lock picture for level " + std::to_string(level));
                return;
            }
            const bool open = level <= cleared + 1;
            // Equal is wrong either way: a lock shown on an open level, or none on a locked one.
            // With 3 cleared, the picture must be off for level 4 and on for level 5.
            if (picture->enabled == open)
                Fail("level " + std::to_string(level) +
                     (open ? " is open but shows a lock" : " is locked but shows none") +
                     " (\"LevelCompleteT\" " + std::to_string(cleared) + ")");
        }
    }

    void ReadMemoryInSettledMenu() {
        // The exact match gives one reading per visit to the menu, 2 seconds in at 60 fps; a
        // shorter visit gives none.
        if (game_->engine().sceneName() != "MainScene" || framesOnScreen_ != kMenuSettledFrames) return;
        if (frames_ < warmUpFrames_) return;
        const int64_t heap = HeapInUse();
        const int64_t resident = ResidentKiB();
        // The first reading becomes the baseline; the highest is gathered from the second one on.
        if (report_.heapAtWarmUp < 0) {
            report_.heapAtWarmUp = heap;
            report_.rssAtWarmUpKiB = resident;
            return;
        }
        report_.heapHighestAfter = std::max(report_.heapHighestAfter, heap);
        report_.rssHighestAfterKiB = std::max(report_.rssHighestAfterKiB, resident);
    }

    void FinishMemoryCheck() {
        if (!report_.ok || report_.heapAtWarmUp < 0 || report_.heapHighestAfter < 0) return;
        // The peak is judged, not the last reading, and growth of exactly the allowance still
        // passes. Resident memory is reported but not judged.
        const int64_t growth = report_.heapHighestAfter - report_.heapAtWarmUp;
        if (growth > kSoakMemoryAllowance)
            Fail("the heap grew by " + std::to_string(growth / 1024) + " KiB after the warm-up (allowed " +
                 std::to_string(kSoakMemoryAllowance / 1024) + " KiB)");
    }

    void ReportProgress() {
        // 36000 frames at 60 fps. A tiny fps can round this to 0, which has to be ruled out before
        // the modulo divides by it.
        const uint64_t every = Frames(kProgressEverySeconds);
        if (!options_.progress || every == 0 || frames_ % every != 0) return;
        *options_.progress << "soak: " << static_cast<double>(frames_) / options_.fps << " of "
                           << options_.seconds << " simulated seconds, " << report_.appStarts
                           << " app starts, " << events_.levelsEntered << " levels entered" << std::endl;
    }

    void Fail(std::string what) {
        // Keeps the first failure, so that later ones cannot overwrite the frame and screen where
        // things first broke.
        if (!report_.ok) return;
        report_.ok = false;
        std::ostringstream out;
        out << "at frame " << frames_ << " (" << static_cast<double>(frames_) / options_.fps
            << " simulated seconds, app start " << report_.appStarts;
        // No game exists while the temporary folder is made or during the final memory check.
        if (game_) out << ", screen " << game_->engine().sceneName();
        out << "): " << what << "\nreplay: " << SoakReplayCommand(options_)
            << "\nstore: " << report_.storePath;
        report_.failure = out.str();
    }

    // --- randomness

    uint64_t Frames(double seconds) const {
        return static_cast<uint64_t>(std::llround(seconds * options_.fps));
    }
    double Between(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    // Includes both ends, unlike Between, which leaves out `hi`; `lo` must not exceed `hi`.
    int32_t Uniform(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng_); }
    bool Chance(double p) { return Between(0.0, 1.0) < p; }

    const SoakOptions options_;
    std::mt19937_64 rng_;
    const uint64_t totalFrames_;
    // Computed from totalFrames_, so it must stay declared after it: members are initialised in
    // declaration order.
    const uint64_t warmUpFrames_;
    SoakReport report_;
    SoakEvents events_;
    std::unique_ptr<Game> game_;
    // Empty until the first EndApp, so the first start has nothing to compare with.
    std::optional<StoreContents> leftByLastRun_;
    std::optional<std::string> ownFolder_;
    uint64_t frames_ = 0;
    uint64_t lifetimeEnds_ = 0;
    uint64_t screenSeen_ = 0;
    uint64_t framesOnScreen_ = 0;
    uint64_t outcomeOfScreen_ = 0;
};

}  // namespace

std::string SoakReport::Summary() const {
    std::ostringstream out;
    out << (ok ? "soak passed: " : "soak FAILED: ") << simulatedSeconds << " simulated seconds (" << frames
        << " frames) in " << wallSeconds << " s of wall time; " << appStarts << " app starts, "
        << levelsEntered << " levels entered, " << levelsWon << " won, " << levelsLost << " lost, " << presses
        << " taps";
    // Both are set only after two settled-menu readings past the warm-up; with a -1 left in, the
    // figures would mean nothing.
    if (heapAtWarmUp >= 0 && heapHighestAfter >= 0)
        out << "; heap in the settled menu " << heapAtWarmUp / 1024 << " KiB after the warm-up, at most "
            << heapHighestAfter / 1024 << " KiB later (" << (heapHighestAfter - heapAtWarmUp) / 1024
            << " KiB more); resident " << rssAtWarmUpKiB << " KiB, at most " << rssHighestAfterKiB << " KiB";
    else
        out << "; too short to compare memory after the warm-up";
    if (!ok) out << "\n" << failure;
    return out.str();
}

SoakReport RunSoak(const SoakOptions& options) {
    return Soak(options).Run();
}

std::string SoakReplayCommand(const SoakOptions& options) {
    std::ostringstream out;
    out << "haulage --soak " << options.seconds << " --seed " << options.seed;
    // Left out at 60, the default in SoakOptions.
    if (options.fps != 60.0) out << " --fps " << options.fps;
    return out.str();
}

int RunSoakAndReport(const SoakOptions& options, std::ostream& out) {
    // Written and flushed before the soak begins, so that even a crash midway leaves the replay
    // command in the output.
    out << "soak: seed " << options.seed << ", " << options.seconds
        << " simulated seconds (replay: " << SoakReplayCommand(options) << ")" << std::endl;
    const SoakReport report = RunSoak(options);
    out << report.Summary() << std::endl;
    return report.ok ? 0 : 1;
}

}  // namespace hg
