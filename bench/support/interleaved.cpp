/*
 * Times two callables in alternating batches and condenses the rounds into benchmark counters. The
 * reported ratio is the median of the per-round ratios, not aNs divided by bNs.
 */
#include "support/interleaved.h"

#include <algorithm>
#include <chrono>

namespace hg::bench {

namespace {
double TimeBatch(const std::function<void()>& f, int batch) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < batch; ++i) f();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / batch;
}
}  // namespace

double Median(std::vector<double> v) {
    return Percentile(std::move(v), 0.5);
}

// Picks the nearest rank and does not average: 12 values with q = 0.5 give 0.5 * 11 + 0.5 = 6, the
// upper of the two middle ones. Empty input gives 0.
double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

Interleaved Interleave(const std::function<void()>& a, const std::function<void()>& b, int rounds,
                       int batch) {
    TimeBatch(a, batch), TimeBatch(b, batch);
    Interleaved r;
    std::vector<double> as, bs;
    for (int i = 0; i < rounds; ++i) {
        as.push_back(TimeBatch(a, batch));
        bs.push_back(TimeBatch(b, batch));
        // The floor keeps the division finite when the clock shows no time for b.
        r.ratios.push_back(as.back() / std::max(1e-9, bs.back()));
    }
    r.aNs = Median(as), r.bNs = Median(bs);
    return r;
}

void ReportRatio(benchmark::State& state, const Interleaved& result) {
    state.counters["ratio"] = Median(result.ratios);
    // Needs at least one round, as an empty vector has no element to dereference.
    state.counters["ratio_min"] = *std::min_element(result.ratios.begin(), result.ratios.end());
    state.counters["ratio_max"] = *std::max_element(result.ratios.begin(), result.ratios.end());
    state.counters["a_ns"] = result.aNs;
    state.counters["b_ns"] = result.bNs;
}

}  // namespace hg::bench
