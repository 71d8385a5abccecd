// Kills the real game with SIGKILL at random moments while it writes its progress store (buying,
// level rewards, free coins, settings, and a probe value written between frames), starts it again on
// the same file and checks what survived: the store opens as it is (nothing moved aside), every value
// written at least one whole frame before the kill is there, every key a `saved` event announced before
// the kill is there with its value or a later one, and no value is one that was never written.
//
// HAULAGE_CRASH_TRIALS=N sets the number of kills (default 20); HAULAGE_CRASH_SEED=S the seed of the
// scenarios and kill moments (default 1). A failure prints both and keeps its folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "reliability/child_process.h"
#include "reliability/json_reader.h"

namespace hg::reliability {
namespace {

namespace fs = std::filesystem;

constexpr double kFps = 60.0;
// Trials share one store file in runs of this many, so most kills hit a store with a history.
constexpr int kTrialsPerStore = 10;

// Key -> value as the game prints it.
using StoreMap = std::map<std::string, std::string>;

struct StoreWrite {
    long long frame;
    std::string key;
    std::string value;
};

// What one run of the game is asked to do.
struct Scenario {
    std::string text;
    // Writes of `store` lines before `start`: they print no event and go out with the first frame.
    std::vector<StoreWrite> writesBeforeStart;
    long long frames = 0;
};

// Random play through the menu, the garage, the settings, free coins and a level won, with a probe
// value written between frames.
class ScenarioMaker {
  public:
    ScenarioMaker(std::mt19937_64& rng, long long& nextProbe) : rng_(rng), nextProbe_(nextProbe) {}

    Scenario Make(bool freshStore) {
        if (freshStore) StoreBeforeStart("TotalMoney", "100000");
        StoreBeforeStart("Probe", std::to_string(nextProbe_++));
        Line("ads video.rewarded fill");
        Line("ads primary.rewarded fill");
        Line("start");
        Run(1.2);  // the loading screen opens the menu after one second
        for (int i = 0; i < 120; ++i) {
            Act();
            Frames(Pick({1, 1, 1, 2, 3, 10}));
        }
        Line("quit");
        return std::move(scenario_);
    }

  private:
    void Act() {
        // Mostly menu work, one level won in about fifty actions (a level's frames are many and slow).
        if (std::uniform_int_distribution<int>(0, 49)(rng_) == 0) return WinLevel();
        switch (Pick({0, 0, 0, 0, 1, 2, 2, 2, 3, 3, 4})) {
            case 0:
                Line("store Probe int " + std::to_string(nextProbe_++));
                break;
            case 1:
                Line("store ProbeText text \"probe " + std::to_string(nextProbe_++) + "\"");
                break;
            case 2:
                Line("press " + Pick(kButtons));
                break;
            case 3:
                Line("call MainUI.OnButtonClick " + Pick(kDispatch));
                break;
            case 4:
                Settings();
                break;
        }
    }
    void Settings() {
        if (Pick({0, 1}) == 0)
            Line("call MainUI.QualitySetting " + std::to_string(Pick({1, 2, 3})));
        else
            Line("call MainUI.SetMobileController " + std::to_string(Pick({1, 2, 3})));
    }
    // Level 1 is always open; its reward goes to the store the moment the level is won.
    void WinLevel() {
        Line("call MainUI.OnSelectLevel 1");
        Run(3.5);
        Line("call PlayUI.OnLevelComplete");
        Run(1.0);
        Line("call PlayUI.OnHome");
        Run(2.5);
    }

    void StoreBeforeStart(const std::string& key, const std::string& value) {
        Line("store " + key + " int " + value);
        scenario_.writesBeforeStart.push_back({0, key, value});
    }
    void Line(const std::string& line) { scenario_.text += line + "\n"; }
    void Frames(long long n) {
        Line("frames " + std::to_string(n));
        scenario_.frames += n;
    }
    void Run(double seconds) { Frames(std::llround(seconds * kFps)); }

    template <class T>
    T Pick(const std::vector<T>& from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng_)];
    }
    int Pick(std::initializer_list<int> from) { return Pick(std::vector<int>(from)); }

    inline static const std::vector<std::string> kButtons = {"OnMainPlayButton",
                                                             "TruckNext",
                                                             "TruckPrev",
                                                             "OnBuyTruck",
                                                             "TruckScrPlayButton",
                                                             "TrailerNext",
                                                             "TrailerPrev",
                                                             "OnBuyTrailer",
                                                             "TrailerScrPlayButton",
                                                             "OnBackButtonT",
                                                             "OnBackButtonTruck",
                                                             "OnSetting",
                                                             "OnSoundOn",
                                                             "OnSoundOff",
                                                             "FogOn",
                                                             "FogOff",
                                                             "OnDayNightSystemOn",
                                                             "OnDayNightSystemOff",
                                                             "OnBackFromSetting",
                                                             "OnFreeCoinsClick"};
    inline static const std::vector<std::string> kDispatch = {
        "OnMainPlayButton", "OnBuyTruck",           "TruckScrPlayButton",
        "OnBuyTrailer",     "TrailerScrPlayButton", "OnBackButtonT",
        "OnSoundOn",        "OnSoundOff",           "FogOn",
        "FogOff",           "OnDayNightSystemOn",   "OnDayNightSystemOff",
        "OnFreeCoinsClick", "OnBackButtonTruck"};

    std::mt19937_64& rng_;
    long long& nextProbe_;
    Scenario scenario_;
};

// A `saved` event: the keys a frame's commit put into the file.
struct SavedEvent {
    long long ofFrame;
    std::vector<std::string> keys;
    // How many of the run's writes were printed before it.
    size_t writesBefore;
};

// What a killed run printed.
struct KilledRun {
    std::vector<StoreWrite> writes;
    std::vector<SavedEvent> saved;
    // The last frame the output mentions: the kill came during it or later.
    long long lastFrame = -1;
    // The run ended by itself (end of the scenario, or a line it refused), so it flushed everything.
    bool endedByItself = false;
};

void ReadEvents(const std::vector<std::string>& lines, KilledRun& run) {
    for (const auto& line : lines) {
        auto node = JsonReader::Parse(line);
        if (!node) continue;
        const JsonNode* frame = node->Find("frame");
        if (frame) run.lastFrame = std::max(run.lastFrame, frame->Integer());
        const JsonNode* ev = node->Find("ev");
        if (ev && ev->Text() == "saved") {
            SavedEvent saved{node->Find("of_frame")->Integer(), {}, run.writes.size()};
            for (const auto& key : node->Find("keys")->items) saved.keys.push_back(key.Text());
            run.saved.push_back(std::move(saved));
        }
        if (!ev || ev->Text() != "store") continue;
        run.writes.push_back(
            {frame ? frame->Integer() : 0, node->Find("key")->Text(), node->Find("value")->raw});
    }
}

std::string Hex(uint64_t n) {
    std::ostringstream s;
    s << std::hex << n;
    return s.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> GameCommand(const fs::path& scenario, const fs::path& store) {
    return {HAULAGE_BINARY, "--headless", "--scenario", scenario.string(), "--store", store.string()};
}

// Plays `scenario` and kills the game at a random moment: either soon after it was started (the store
// being created or opened; half the kills on a new store), or once its output has reached a random
// frame, a little later.
KilledRun PlayAndKill(const fs::path& dir, const Scenario& scenario, bool freshStore, std::mt19937_64& rng) {
    const fs::path script = dir / "play.scn";
    WriteText(script, scenario.text);
    KilledRun run;
    run.writes = scenario.writesBeforeStart;
    const bool early = std::uniform_int_distribution<int>(0, 9)(rng) < (freshStore ? 5 : 1);
    const int earlyMicros = freshStore ? 8000 : 30000;
    const auto earlyDelay =
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, earlyMicros)(rng));
    const long long killFrame = std::uniform_int_distribution<long long>(0, scenario.frames)(rng);
    const auto afterFrame = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 300)(rng));

    ChildProcess game(GameCommand(script, dir / "progress.db"), (dir / "play.err").string());
    EXPECT_TRUE(game.started());
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::string> lines;
    bool open = true;
    if (early) {
        while (open && std::chrono::steady_clock::now() - started < earlyDelay)
            open = game.ReadLines(lines, 0);
    } else {
        long long seen = -1;
        for (size_t read = 0; open && seen < killFrame;) {
            open = game.ReadLines(lines, 1000);
            for (; read < lines.size(); ++read)
                if (auto node = JsonReader::Parse(lines[read]); node && node->Find("frame"))
                    seen = std::max(seen, node->Find("frame")->Integer());
        }
        const auto until = std::chrono::steady_clock::now() + afterFrame;
        while (std::chrono::steady_clock::now() < until) {
        }
    }
    if (open) game.Kill();
    game.ReadToEnd(lines);
    const int status = game.Wait();
    run.endedByItself = !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ReadEvents(lines, run);
    return run;
}

// Starts the game again on the store and reads back what it holds before anything runs.
struct Restart {
    bool dumped = false;
    StoreMap store;
    std::vector<std::string> problems;
};

// `movedAside`: the files found moved aside so far; a new one is a problem of this trial.
Restart StartAgain(const fs::path& dir, std::set<std::string>& movedAside) {
    const fs::path script = dir / "look.scn";
    WriteText(script, "dump\n");
    ChildProcess game(GameCommand(script, dir / "progress.db"), (dir / "look.err").string());
    std::vector<std::string> lines;
    game.ReadToEnd(lines);
    const int status = game.Wait();
    Restart restart;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        restart.problems.push_back("the restarted game failed: " + ReadText(dir / "look.err"));
    for (const auto& line : lines) {
        auto node = JsonReader::Parse(line);
        if (!node) continue;
        if (const JsonNode* level = node->Find("level"); level && level->Text() == "error")
            restart.problems.push_back("the store reported an error: " + line);
        if (node->Find("dump")) {
            restart.dumped = true;
            for (const auto& [key, value] : node->Find("store")->fields) restart.store[key] = value.raw;
        }
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".broken-") != std::string::npos && movedAside.insert(name).second)
            restart.problems.push_back("the store was moved aside to " + entry.path().string());
    }
    if (!restart.dumped) restart.problems.push_back("the restarted game printed no snapshot");
    return restart;
}

std::string Describe(const StoreMap& expected, const StoreMap& found) {
    std::ostringstream s;
    for (const auto& [key, value] : expected) {
        auto it = found.find(key);
        if (it == found.end())
            s << "  " << key << ": lost (expected " << value << ")\n";
        else if (it->second != value)
            s << "  " << key << ": " << it->second << " where at least " << value << " was expected\n";
    }
    for (const auto& [key, value] : found)
        if (!expected.count(key)) s << "  " << key << ": " << value << " was never written\n";
    return s.str();
}

// The store after the kill must be the store before the run with some first part of the run's writes
// applied: at least every write of a frame that ended one whole frame before the kill. A write between
// frames (a press, a `store` line) is labelled with the frame before it and belongs to the next one, so
// writes labelled three or more frames before the last frame printed are owed.
std::string CheckSurvivors(const StoreMap& before, const KilledRun& run, const StoreMap& found) {
    size_t owed = 0;
    if (run.endedByItself) {
        owed = run.writes.size();
    } else {
        while (owed < run.writes.size() && run.writes[owed].frame <= run.lastFrame - 3) ++owed;
    }
    StoreMap state = before;
    for (size_t i = 0; i < owed; ++i) state[run.writes[i].key] = run.writes[i].value;
    const StoreMap owedState = state;
    if (state == found) return {};
    for (size_t i = owed; i < run.writes.size(); ++i) {
        state[run.writes[i].key] = run.writes[i].value;
        if (state == found) return {};
    }
    return "the store is not the earlier store with the first " + std::to_string(owed) +
           " (or more) of the " + std::to_string(run.writes.size()) +
           " writes of the run (last frame printed " + std::to_string(run.lastFrame) + "):\n" +
           Describe(owedState, found);
}

// Every key a `saved` event announced is in the file with the value it had then, or a later one. The
// value it had is the last one written before the frame that committed it, or one written in that frame
// (writes between frames carry the number of the frame before them).
std::string CheckAnnounced(const KilledRun& run, const StoreMap& found) {
    std::string problems;
    for (const SavedEvent& saved : run.saved) {
        for (const std::string& key : saved.keys) {
            std::optional<size_t> from;
            for (size_t i = 0; i < saved.writesBefore; ++i) {
                if (run.writes[i].key != key) continue;
                if (run.writes[i].frame <= saved.ofFrame - 1 || !from) from = i;
            }
            if (!from) {
                problems += "  " + key + ": announced as saved by frame " + std::to_string(saved.ofFrame) +
                            " but never written before\n";
                continue;
            }
            bool present = false;
            for (size_t i = *from; i < run.writes.size() && !present; ++i)
                present =
                    run.writes[i].key == key && found.count(key) && found.at(key) == run.writes[i].value;
            if (!present)
                problems += "  " + key + ": announced as saved by frame " + std::to_string(saved.ofFrame) +
                            ", but the file holds " + (found.count(key) ? found.at(key) : "nothing") + "\n";
        }
    }
    return problems.empty() ? "" : "keys announced as saved are not in the file:\n" + problems;
}

int FromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

TEST(CrashSafety, AKilledGameLosesNothingWrittenAFrameBeforeTheKillAndInventsNothing) {
    const int trials = FromEnvironment("HAULAGE_CRASH_TRIALS", 20);
    const int seed = FromEnvironment("HAULAGE_CRASH_SEED", 1);
    std::mt19937_64 rng(static_cast<uint64_t>(seed));
    const fs::path root =
        fs::temp_directory_path() / ("haulage-crash-" + Hex(rng()) + "-" + std::to_string(getpid()));
    int losses = 0, killed = 0;
    size_t announced = 0;
    long long nextProbe = 1;
    StoreMap before;
    std::set<std::string> movedAside;
    fs::path dir;
    for (int trial = 0; trial < trials; ++trial) {
        const bool fresh = trial % kTrialsPerStore == 0;
        if (fresh) {
            if (!dir.empty() && losses == 0) fs::remove_all(dir);
            dir = root / ("store-" + std::to_string(trial / kTrialsPerStore));
            fs::create_directories(dir);
            before.clear();
        }
        const Scenario scenario = ScenarioMaker(rng, nextProbe).Make(fresh);
        const KilledRun run = PlayAndKill(dir, scenario, fresh, rng);
        killed += run.endedByItself ? 0 : 1;
        Restart restart = StartAgain(dir, movedAside);
        std::string verdict = CheckSurvivors(before, run, restart.store) + CheckAnnounced(run, restart.store);
        announced += run.saved.size();
        for (const auto& problem : restart.problems) verdict += problem + "\n";
        if (!verdict.empty()) {
            ++losses;
            const fs::path kept = dir / ("trial-" + std::to_string(trial) + ".scn");
            fs::copy_file(dir / "play.scn", kept, fs::copy_options::overwrite_existing);
            ADD_FAILURE() << "trial " << trial << " (replay: HAULAGE_CRASH_SEED=" << seed
                          << " HAULAGE_CRASH_TRIALS=" << trial + 1 << "), scenario kept in " << kept << ":\n"
                          << verdict;
            if (!restart.dumped) break;
        }
        before = restart.store;
    }
    std::cout << "crash safety: " << trials << " trials, " << killed << " killed while running, " << losses
              << " with a loss, " << announced << " saved events checked\n";
    EXPECT_GT(announced, 0u) << "the runs announced nothing as saved";
    if (losses == 0) fs::remove_all(root);
}

}  // namespace
}  // namespace hg::reliability
