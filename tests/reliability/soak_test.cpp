// A five-minute soak in every test run (the long one: `haulage --soak 3600 --seed N`), and proof that the
// soak's checks notice a store that breaks them.
#include "app/robot/soak.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "platform/store/store.h"

namespace hg::reliability {
namespace {

namespace fs = std::filesystem;

TEST(Soak, FiveMinutesOfRandomPlayKeepEveryInvariant) {
    SoakOptions options;
    options.seconds = 300;
    options.seed = 1;
    const SoakReport report = RunSoak(options);
    EXPECT_TRUE(report.ok) << report.Summary();
    EXPECT_EQ(report.frames, 18000u);
    EXPECT_GE(report.appStarts, 1);
    EXPECT_GT(report.presses, 0);
    EXPECT_GT(report.levelsEntered, 0);
    EXPECT_GE(report.heapHighestAfter, 0) << "memory was never compared after the warm-up";
    std::cout << report.Summary() << '\n';
}

struct BrokenStore {
    const char* key;
    int32_t value;
    const char* complaint;
};

void PrintTo(const BrokenStore& store, std::ostream* out) {
    *out << store.key << " = " << store.value;
}

class SoakOnABrokenStore : public ::testing::TestWithParam<BrokenStore> {};

// A store that an earlier version of the game damaged: the soak must say which invariant it breaks.
TEST_P(SoakOnABrokenStore, FailsAndSaysWhatBrokeAndHowToReplayIt) {
    char pattern[] = "/tmp/haulage-soak-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/progress.db";
    {
        auto store = OpenStoreFile(path, nullptr);
        store->SetInt(GetParam().key, GetParam().value);
        store->Flush();
    }
    SoakOptions options;
    options.seconds = 5;
    options.seed = 7;
    options.storePath = path;
    const SoakReport report = RunSoak(options);
    EXPECT_FALSE(report.ok);
    EXPECT_NE(report.failure.find(GetParam().complaint), std::string::npos) << report.failure;
    EXPECT_NE(report.failure.find("replay: haulage --soak 5 --seed 7"), std::string::npos) << report.failure;
    fs::remove_all(pattern);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoakOnABrokenStore,
                         ::testing::Values(BrokenStore{"TotalMoney", -5, "balance is negative: -5"},
                                           BrokenStore{"LevelCompleteT", 40,
                                                       "\"LevelCompleteT\" is 40, outside 0 to 15"}));

}  // namespace
}  // namespace hg::reliability
