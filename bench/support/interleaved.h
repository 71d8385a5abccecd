#pragma once
// Ratios measured fairly on a busy machine: A and B take turns (A, B, A, B ...) in one process, each
// turn timing a batch of calls, so both see the machine at the same moments. Every round gives one
// ratio; the report prints their median with the lowest and highest.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace hg::bench {

struct Interleaved {
    std::vector<double> ratios;  // A / B, one a round
    double aNs = 0, bNs = 0;     // median time of one call
};

// `rounds` rounds of `batch` calls of `a`, then of `b` (after one untimed warm-up round).
Interleaved Interleave(const std::function<void()>& a, const std::function<void()>& b, int rounds, int batch);

double Median(std::vector<double> v);
double Percentile(std::vector<double> v, double q);

// The counters the report reads: ratio (the median), ratio_min, ratio_max, a_ns, b_ns.
void ReportRatio(benchmark::State& state, const Interleaved& result);

}  // namespace hg::bench
