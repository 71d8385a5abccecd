// Replays every input a fuzz target ever failed on (fuzz/regressions/TARGET/) and its seed corpus
// (fuzz/corpus/TARGET/) through the same entry points the libFuzzer targets use.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../../fuzz/fuzz_entries.h"

namespace hg::reliability {
namespace {

namespace fs = std::filesystem;

struct FuzzTarget {
    const char* name;
    std::function<std::string(std::string_view)> entry;
};

void PrintTo(const FuzzTarget& target, std::ostream* out) {
    *out << target.name;
}

const FuzzTarget kTargets[] = {
    {"scenario", fuzz::Scenario}, {"config", fuzz::Config},   {"level", fuzz::Level},
    {"vehicles", fuzz::Vehicles}, {"store", fuzz::StoreFile},
};

std::vector<fs::path> InputsOf(const std::string& target) {
    std::vector<fs::path> inputs;
    for (const char* folder : {"fuzz/regressions/", "fuzz/corpus/"}) {
        const fs::path dir = fs::path(HAULAGE_SOURCE_DIR) / folder / target;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file() && entry.path().filename() != "README.md")
                inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class FuzzRegression : public ::testing::TestWithParam<FuzzTarget> {};

// A crash ends the test binary; the sanitizer build then reports what the fuzzer saw.
TEST_P(FuzzRegression, EveryInputThatOnceFailedNowPasses) {
    const std::vector<fs::path> inputs = InputsOf(GetParam().name);
    EXPECT_FALSE(inputs.empty()) << "no seeds in fuzz/corpus/" << GetParam().name;
    for (const fs::path& input : inputs) EXPECT_EQ(GetParam().entry(Bytes(input)), "") << input;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression, ::testing::ValuesIn(kTargets),
                         [](const auto& target) { return std::string(target.param.name); });

}  // namespace
}  // namespace hg::reliability
