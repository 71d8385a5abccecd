#pragma once
// What each fuzz target feeds its bytes to. The libFuzzer targets (fuzz/*_fuzz.cpp) and the regression
// test (tests/reliability/fuzz_regression_test.cpp) share these, so an input that once failed a target
// is replayed through exactly the same code.
//
// Every entry takes arbitrary bytes and must neither crash, hang nor trip a sanitizer; a loader answers
// bad input with an error message. An entry returns what it found wrong with the answer (empty: nothing).
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/automation/scenario.h"
#include "platform/data/config.h"
#include "platform/data/level_data.h"
#include "platform/data/vehicle_table.h"
#include "platform/store/store.h"

namespace hg::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process's own for the inputs that have to be files, removed at exit.
inline const std::string& ScratchFolder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "haulage-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) abort();
        return pattern;
    }();
    static const struct Remover {
        ~Remover() {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } remover;
    return folder;
}

inline void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Scenario text: every line through the word splitter and the command parser.
inline std::string Scenario(std::string_view text) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        std::vector<ScenarioWord> words;
        std::string error;
        SplitScenarioWords(line, words, error);
        ParsedLine parsed = ParseScenarioLine(line);
        // A line is either read (a command, or nothing for a comment) or refused with a reason.
        if (!parsed.ok() && parsed.command.has_value()) return "a refused line still gave a command";
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return {};
}

// The configuration loader reads a file; a configuration that loads keeps links to http and https only.
inline std::string ConfigFile(const std::string& path) {
    GameConfig config;
    std::string error;
    if (!LoadConfigFile(path, config, error)) return error.empty() ? "refused without a message" : "";
    for (const std::string* link : {&config.rateUsUrl, &config.moreGamesUrl, &config.privacyPolicyUrl})
        if (!link->empty() && link->rfind("https://", 0) != 0 && link->rfind("http://", 0) != 0)
            return "loaded the link \"" + *link + "\"";
    return {};
}

inline std::string Config(std::string_view bytes) {
    const std::string path = ScratchFolder() + "/config.toml";
    WriteBytes(path, bytes);
    return ConfigFile(path);
}

// Level text; a level that loads also has its ground built when that is small enough to be quick.
inline std::string Level(std::string_view text) {
    LevelLoadResult loaded = ParseLevelText(std::string(text), "level.toml", 1);
    if (!loaded.ok) return loaded.error.empty() ? "refused without a message" : "";
    if (loaded.level.route.size() < 2) return "loaded a route of fewer than two way points";
    const TerrainSpec& ground = loaded.level.terrain;
    if (ground.resolution > 65) return {};
    const std::vector<float> heights = BuildTerrainHeights(ground, loaded.level.route);
    if (heights.size() != static_cast<size_t>(ground.resolution) * static_cast<size_t>(ground.resolution))
        return "built " + std::to_string(heights.size()) + " height samples";
    for (float h : heights)
        if (!std::isfinite(h)) return "built a ground height that is not a number";
    return {};
}

// Vehicle table text; a table that loads has at least one truck and one trailer.
inline std::string Vehicles(std::string_view text) {
    VehicleTable table;
    std::string error;
    if (!ParseVehicleTable(text, "vehicles.toml", table, error))
        return error.empty() ? "refused without a message" : "";
    if (table.trucks.empty() || table.trailers.empty()) return "loaded a garage without a truck or a trailer";
    return {};
}

// The bytes after this line, when present, lie next to the store file as its write-ahead log.
constexpr std::string_view kLogMarker = "\n--haulage-fuzz-wal--\n";

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The store opener on an arbitrary file (and log): it opens, moves a damaged file aside and starts
// empty, or reads a file it cannot write and leaves it as it is. A store it writes keeps what it was
// given over a reopen; a file it leaves alone keeps its bytes; it never falls back to memory.
inline std::string StoreFile(std::string_view bytes) {
    const std::string folder = ScratchFolder() + "/store";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    const std::string path = folder + "/progress.db";
    const size_t marker = bytes.find(kLogMarker);
    const std::string original(bytes.substr(0, marker));
    WriteBytes(path, original);
    if (marker != std::string_view::npos) WriteBytes(path + "-wal", bytes.substr(marker + kLogMarker.size()));
    bool leftAlone = false;
    {
        auto store = OpenStoreFile(path, nullptr);
        for (const auto& [key, value] : store->All()) {
            if (std::holds_alternative<int32_t>(value) && store->GetInt(key) != std::get<int32_t>(value))
                return "key \"" + key + "\" reads otherwise than it was loaded";
        }
        for (const StoreNotice& notice : store->Notices()) {
            if (notice.what == StoreProblem::ReadOnly || notice.what == StoreProblem::Unreadable)
                leftAlone = true;
            else if (notice.what != StoreProblem::Damaged)
                return notice.detail;
        }
        store->SetInt("TotalMoney", 1234);
        store->SetString("DayOrNight", "Day");
        store->CommitFrame();
        store->WaitForPreviousFrame();
        store->Flush();
    }
    if (leftAlone) return ReadBytes(path) == original ? "" : "a file left alone was changed";
    auto reopened = OpenStoreFile(path, nullptr);
    if (!reopened->Notices().empty()) return "reopened: " + reopened->Notices().front().detail;
    if (reopened->GetInt("TotalMoney") != 1234 || reopened->GetString("DayOrNight") != "Day")
        return "what was written did not survive a reopen";
    return {};
}

// A libFuzzer target's verdict: a complaint stops the search like a crash does.
inline int Verdict(const std::string& complaint) {
    if (complaint.empty()) return 0;
    std::fprintf(stderr, "fuzz entry: %s\n", complaint.c_str());
    abort();
}

}  // namespace hg::fuzz
