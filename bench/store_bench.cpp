// The progress store's cost on the main thread: the menu writes the balance every frame, and every
// frame ends as the engine ends it: CommitFrame hands the frame's writes over, then
// WaitForPreviousFrame waits until the writer has made the previous hand-over durable.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/store/store.h"

namespace {

// A store file in a folder of its own, holding the keys the game keeps; removed afterwards.
class BenchStore {
  public:
    BenchStore() {
        char pattern[] = "/tmp/haulage-store-bench-XXXXXX";
        if (mkdtemp(pattern)) dir_ = pattern;
        store_ = hg::OpenStoreFile(dir_ + "/progress.db", nullptr);
        for (const char* key :
             {"TotalMoney", "LevelCompleteT", "TruckNoUnlock", "TrailerNoUnlock", "Sound", "Control",
              "QualitySetting", "Fog", "Day", "Graphics", "LevelCompleted", "LEVEL_NO"})
            store_->SetInt(key, 1);
        for (int i = 1; i < 8; ++i) {
            store_->SetInt("TruckNo" + std::to_string(i), i);
            store_->SetInt("TrailerNo" + std::to_string(i), i);
        }
        store_->SetString("DayOrNight", "Day");
        store_->Flush();
    }
    ~BenchStore() {
        store_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    hg::ProgressStore& Store() { return *store_; }

  private:
    std::string dir_;
    std::unique_ptr<hg::ProgressStore> store_;
};

void BM_UnchangedIntWrite(benchmark::State& state) {
    BenchStore bench;
    hg::ProgressStore& store = bench.Store();
    store.SetInt("TotalMoney", 2500);
    for (auto _ : state) benchmark::DoNotOptimize(store.SetInt("TotalMoney", 2500));
}
BENCHMARK(BM_UnchangedIntWrite);

// Frames back to back: the writer thread is always busy, so the hand-over never has to wake it.
void BM_FrameWithOneChangedWrite(benchmark::State& state) {
    BenchStore bench;
    hg::ProgressStore& store = bench.Store();
    int32_t coins = 0;
    for (auto _ : state) {
        store.SetInt("TotalMoney", ++coins);
        store.CommitFrame();
        store.WaitForPreviousFrame();
    }
}
BENCHMARK(BM_FrameWithOneChangedWrite);

// Frames with time between them, as in the game: the writer has gone idle between two batches (it still
// looks out for the next one, so no wake-up is needed; one that slept a second first costs a wake-up).
void BM_FrameWithOneChangedWriteBetweenPauses(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    BenchStore bench;
    hg::ProgressStore& store = bench.Store();
    int32_t coins = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        store.SetInt("TotalMoney", ++coins);
        store.CommitFrame();
        store.WaitForPreviousFrame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
BENCHMARK(BM_FrameWithOneChangedWriteBetweenPauses)->UseManualTime()->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
