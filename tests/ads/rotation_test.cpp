// The four per-occasion rotations: where each call starts, what it asks, what it shows and where
// its counter ends.
#include <array>

#include "ads_fixture.h"

using namespace hg;
using namespace hg::testing;

namespace {

// Spells the trace line for one readiness question, answer included, so PrimaryRewarded with
// `ready` true gives "primary.rewarded.is_loaded=true". The tests compare these strings exactly,
// so a change of wording in the traced calls has to be repeated here and in ShowOf.
std::string Query(AdOffer offer, bool ready) {
    const std::string result = ready ? "=true" : "=false";
    switch (offer) {
        case AdOffer::PrimaryInterstitial:
            return "primary.interstitial.is_loaded" + result;
        case AdOffer::PrimaryRewarded:
            return "primary.rewarded.is_loaded" + result;
        case AdOffer::VideoDefault:
            return "video.is_ready:default" + result;
        case AdOffer::VideoRewarded:
            return "video.is_ready:rewardedVideo" + result;
        case AdOffer::CachedInterstitial:
            return "cached.has" + result;
    }
    return {};
}

std::string ShowOf(AdOffer offer) {
    switch (offer) {
        case AdOffer::PrimaryInterstitial:
            return "primary.interstitial.show";
        case AdOffer::PrimaryRewarded:
            return "primary.rewarded.show";
        case AdOffer::VideoDefault:
            return "video.show:default";
        case AdOffer::VideoRewarded:
            return "video.show:rewardedVideo";
        case AdOffer::CachedInterstitial:
            return "cached.show";
    }
    return {};
}

// One row of test data per occasion. The method and its counter are held as pointers to members,
// so a single test body can drive all four occasions.
struct Rotation {
    const char* name;
    void (AdsManager::*call)();
    int32_t AdsManager::*counter;
    std::array<AdOffer, 4> rows;
    // Counter value after row i was shown, which is not simply i + 1. For Fail and LevelSelection,
    // row 1 leaves 1, so the next call asks the cached interstitial again; showing row 3 wraps to
    // 0. A miss does not use this table.
    std::array<int32_t, 4> afterShow;
    // When set, the trace also holds a "log:" line with the new counter after each row passed.
    bool logsCounter;
};

using O = AdOffer;
const Rotation kRotations[] = {
    {"Pause",
     &AdsManager::ShowInterstitialOnPause,
     &AdsManager::PauseCounter,
     {O::CachedInterstitial, O::VideoDefault, O::PrimaryInterstitial, O::VideoRewarded},
     {1, 2, 3, 0},
     true},
    {"Complete",
     &AdsManager::ShowInterstitialOnComplete,
     &AdsManager::CompleteCounter,
     {O::VideoRewarded, O::VideoDefault, O::PrimaryInterstitial, O::CachedInterstitial},
     {1, 2, 3, 0},
     false},
    {"Fail",
     &AdsManager::ShowInterstitialOnFail,
     &AdsManager::FailCounter,
     {O::PrimaryInterstitial, O::CachedInterstitial, O::VideoDefault, O::PrimaryRewarded},
     {1, 1, 3, 0},
     false},
    {"LevelSelection",
     &AdsManager::ShowInterstitialOnLevelSelection,
     &AdsManager::LevelSelectionCounter,
     {O::PrimaryInterstitial, O::CachedInterstitial, O::VideoDefault, O::PrimaryRewarded},
     {1, 1, 3, 0},
     false},
};

struct RotationCase {
    // Points into kRotations, whose static storage outlives the generated cases.
    const Rotation* rotation;
    int32_t start;
    int readyRow;  // the one row whose offer is ready, or -1
};

// What one call must do: rows from the counter on, each asked once, until a ready one is shown or
// row 3 has been passed.
struct Expected {
    std::vector<std::string> trace;
    int32_t counter = 0;
};

// Works out the outcome from the table alone. Fail from 0 with row 2 ready: rows 0 and 1 miss and
// move the counter to 1 and 2, then row 2 is asked, shown, and leaves afterShow[2] = 3.
Expected ExpectedFor(const RotationCase& c) {
    Expected e;
    const Rotation& r = *c.rotation;
    // Needs a start of 0 to 3, since `row` indexes the arrays unchecked. The walk does not wrap
    // within a call: from 2 with row 0 ready, rows 2 and 3 miss and the counter ends at 0 with
    // nothing shown.
    for (int32_t row = c.start;; ++row) {
        const bool ready = row == c.readyRow;
        e.trace.push_back(Query(r.rows[row], ready));
        if (ready) {
            e.trace.push_back(ShowOf(r.rows[row]));
            e.counter = r.afterShow[row];
        } else {
            e.counter = row == 3 ? 0 : row + 1;
        }
        // The log line follows the show. Pause from 1 with row 1 ready expects the question,
        // "video.show:default", then "log:2".
        if (r.logsCounter) e.trace.push_back("log:" + std::to_string(e.counter));
        if (ready || row == 3) break;
    }
    return e;
}

// 4 rotations, 4 starts and 5 readiness choices (-1 for none, then rows 0 to 3) make 80 cases,
// including those where the ready row lies before the start.
std::vector<RotationCase> AllCases() {
    std::vector<RotationCase> cases;
    for (const Rotation& r : kRotations)
        for (int32_t start = 0; start < 4; ++start)
            for (int ready = -1; ready < 4; ++ready) cases.push_back({&r, start, ready});
    return cases;
}

class RotationTable : public AdsFixture, public ::testing::WithParamInterface<RotationCase> {};

}  // namespace

TEST_P(RotationTable, AsksFromItsCounterShowsTheFirstReadyOfferAndMovesTheCounter) {
    const RotationCase& c = GetParam();
    const Rotation& r = *c.rotation;
    // No offer occurs twice within a rotation, so making one offer ready makes exactly one row
    // ready.
    AdsManager& manager = c.readyRow < 0 ? Manager() : Manager({r.rows[static_cast<size_t>(c.readyRow)]});
    // `.` binds tighter than `.*`, so this reads as manager.*(r.counter). The call below needs its
    // parentheses because a function call binds tighter still.
    manager.*r.counter = c.start;

    (manager.*r.call)();

    const Expected expected = ExpectedFor(c);
    EXPECT_EQ(trace_.Take(), expected.trace);
    EXPECT_EQ(manager.*r.counter, expected.counter);
}

// Gives names such as "PauseFrom0NothingReady" or "FailFrom2Row1Ready". The -1 gets its own
// wording because GoogleTest accepts no minus sign in a test name.
INSTANTIATE_TEST_SUITE_P(EveryCounterAndOffer, RotationTable, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<RotationCase>& param) {
                             const RotationCase& c = param.param;
                             return std::string(c.rotation->name) + "From" + std::to_string(c.start) +
                                    (c.readyRow < 0 ? "NothingReady"
                                                    : "Row" + std::to_string(c.readyRow) + "Ready");
                         });

class Rotations : public AdsFixture {};

TEST_F(Rotations, PauseFromZeroWithNothingReadyWritesEveryCounterValue) {
    AdsManager& manager = Manager();
    manager.ShowInterstitialOnPause();
    EXPECT_EQ(trace_.Take(),
              (std::vector<std::string>{"cached.has=false", "log:1", "video.is_ready:default=false", "log:2",
                                        "primary.interstitial.is_loaded=false", "log:3",
                                        "video.is_ready:rewardedVideo=false", "log:0"}));
    EXPECT_EQ(manager.PauseCounter, 0);
}

// Row 1 of Fail leaves the counter at 1 after a show, so a cached interstitial that is refilled
// each time holds the rotation there.
TEST_F(Rotations, ACachedInterstitialThatIsAlwaysThereKeepsTheFailureRotationAtOne) {
    AdsManager& manager = Manager({AdOffer::CachedInterstitial});
    manager.FailCounter = 1;
    for (int call = 0; call < 3; ++call) {
        manager.ShowInterstitialOnFail();
        EXPECT_EQ(trace_.Take(), (std::vector<std::string>{"cached.has=true", "cached.show"}))
            << "call " << call;
        EXPECT_EQ(manager.FailCounter, 1);
        Frames(1);
    }
    // The last show cached the next one while there was fill; once that is shown the rotation goes on.
    ads().SetFill(AdOffer::CachedInterstitial, false);
    manager.ShowInterstitialOnFail();
    EXPECT_EQ(trace_.Take(), (std::vector<std::string>{"cached.has=true", "cached.show"}));
    EXPECT_EQ(manager.FailCounter, 1);
    // Nothing is cached any more, so rows 1, 2 and 3 all miss and the counter wraps to 0.
    manager.ShowInterstitialOnFail();
    EXPECT_EQ(trace_.Take(), (std::vector<std::string>{"cached.has=false", "video.is_ready:default=false",
                                                       "primary.rewarded.is_loaded=false"}));
    EXPECT_EQ(manager.FailCounter, 0);
}

// With a shared counter, Pause would leave 2 and Complete would start past its ready row 1, miss
// rows 2 and 3 and end at 0 instead of 2.
TEST_F(Rotations, TheRotationsAreIndependentOfEachOther) {
    AdsManager& manager = Manager({AdOffer::VideoDefault});
    manager.ShowInterstitialOnPause();     // row 0 misses, row 1 shows: 2
    manager.ShowInterstitialOnComplete();  // row 0 misses, row 1 shows: 2
    manager.ShowInterstitialOnFail();      // rows 0, 1 miss, row 2 shows: 3
    EXPECT_EQ(manager.PauseCounter, 2);
    EXPECT_EQ(manager.CompleteCounter, 2);
    EXPECT_EQ(manager.FailCounter, 3);
    EXPECT_EQ(manager.LevelSelectionCounter, 0);
}

TEST_F(Rotations, LevelCompleteShowsTheRewardedVideoAndAFailedOutcomeFallsBackToTheChain) {
    AdsManager& manager = Manager({AdOffer::VideoRewarded});
    ads().SetVideoResult(ShowResult::Failed);
    manager.ShowInterstitialOnComplete();
    EXPECT_EQ(trace_.Take(),
              (std::vector<std::string>{"video.is_ready:rewardedVideo=true", "video.show:rewardedVideo"}));
    // The counter moves when the ad is shown, before its outcome is known; the failure reported a
    // frame later comes too late to affect this value.
    EXPECT_EQ(manager.CompleteCounter, 1);

    Frames(1);
    std::vector<std::string> outcome = trace_.Take();
    // An ASSERT, because the lines below index the first two entries and must not run on a shorter
    // trace.
    ASSERT_GE(outcome.size(), 2u);
    EXPECT_EQ(outcome[0], "error:The ad failed to be shown.");
    EXPECT_EQ(outcome[1], "primary.interstitial.is_loaded=false") << "the fallback chain follows";
}

// 7 is no valid row, so the call begins at row 0. With nothing ready it then passes all four rows
// and ends at 0, rather than counting on from 7.
TEST_F(Rotations, ACounterOutsideItsRangeStartsAtTheFirstRow) {
    AdsManager& manager = Manager();
    manager.CompleteCounter = 7;
    manager.ShowInterstitialOnComplete();
    EXPECT_EQ(trace_.TakeCalls().front(), "video.is_ready:rewardedVideo=false");
    EXPECT_EQ(manager.CompleteCounter, 0);
}
