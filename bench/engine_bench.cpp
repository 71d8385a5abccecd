// The engine's per-frame costs against bare loops doing the same work, in the same run.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "support/interleaved.h"

using namespace hg;

namespace {

constexpr int kCount = 10000;

struct Ticker : Behaviour {
    Ticker() : Behaviour(kUpdate) {}
    void Update() override { ++ticks; }
    int ticks = 0;
};

// Both sides of each pair walk the same objects in one engine, so memory layout is not part of the
// difference: what remains is what the frame loop itself costs.
struct TickerWorld {
    Engine engine;
    std::vector<Behaviour*> items;
    TickerWorld() {
        for (int i = 0; i < kCount; ++i) items.push_back(&engine.CreateObject("T").AddComponent<Ticker>());
        engine.RunFrame();
    }
};

TickerWorld& Tickers() {
    static TickerWorld world;
    return world;
}

void BM_EngineUpdate10k(benchmark::State& state) {
    TickerWorld& w = Tickers();
    for (auto _ : state) w.engine.RunFrame();
}
BENCHMARK(BM_EngineUpdate10k);

void BM_BareVirtualLoop10k(benchmark::State& state) {
    TickerWorld& w = Tickers();
    for (auto _ : state)
        for (Behaviour* b : w.items) b->Update();
}
BENCHMARK(BM_BareVirtualLoop10k);

// The pair taking turns: the engine's frame, then the bare loop over the same behaviours.
void BM_EngineUpdateAgainstBare10k(benchmark::State& state) {
    TickerWorld& w = Tickers();
    for (auto _ : state)
        bench::ReportRatio(state, bench::Interleave([&] { w.engine.RunFrame(); },
                                                    [&] {
                                                        for (Behaviour* b : w.items) b->Update();
                                                    },
                                                    15, 200));
}
BENCHMARK(BM_EngineUpdateAgainstBare10k)->Iterations(1);

struct Waiter : Behaviour {
    Waiter() : Behaviour(kNone) {}
    Routine Loop() {
        for (;;) co_await NextFrame();
    }
};

// The routine pair: the engine resuming its 10,000 waiting routines once per frame, and bare
// std::coroutine_handle resumes of 10,000 routines of the same body.
void BM_EngineRoutines10k(benchmark::State& state) {
    Engine e;
    Waiter& w = e.CreateObject("W").AddComponent<Waiter>();
    for (int i = 0; i < kCount; ++i) w.StartCoroutine("Loop", w.Loop());
    e.RunFrame();
    for (auto _ : state) e.RunFrame();
}
BENCHMARK(BM_EngineRoutines10k);

void BM_BareCoroutineResumes10k(benchmark::State& state) {
    Engine e;
    Waiter& w = e.CreateObject("W").AddComponent<Waiter>();
    std::vector<Routine::Handle> hs;
    for (int i = 0; i < kCount; ++i) hs.push_back(w.Loop().Release());
    for (auto h : hs) h.resume();
    for (auto _ : state)
        for (auto h : hs) h.resume();
    for (auto h : hs) h.destroy();
}
BENCHMARK(BM_BareCoroutineResumes10k);

void BM_EngineRoutinesAgainstBare10k(benchmark::State& state) {
    Engine e;
    Waiter& w = e.CreateObject("W").AddComponent<Waiter>();
    for (int i = 0; i < kCount; ++i) w.StartCoroutine("Loop", w.Loop());
    e.RunFrame();
    Engine bareEngine;
    Waiter& bw = bareEngine.CreateObject("W").AddComponent<Waiter>();
    std::vector<Routine::Handle> hs;
    for (int i = 0; i < kCount; ++i) hs.push_back(bw.Loop().Release());
    for (auto _ : state)
        bench::ReportRatio(state, bench::Interleave([&] { e.RunFrame(); },
                                                    [&] {
                                                        for (auto h : hs) h.resume();
                                                    },
                                                    15, 200));
    for (auto h : hs) h.destroy();
}
BENCHMARK(BM_EngineRoutinesAgainstBare10k)->Iterations(1);

struct Marker : Component {};

void BM_FindWithTag10k(benchmark::State& state) {
    Engine e;
    for (int i = 0; i < kCount; ++i) {
        GameObject& o = e.CreateObject("O");
        o.SetTag(i == kCount - 1 ? "PlayerTractor" : "Part");
    }
    for (auto _ : state) benchmark::DoNotOptimize(e.FindWithTag("PlayerTractor"));
}
BENCHMARK(BM_FindWithTag10k);

void BM_FindObjectOfType10k(benchmark::State& state) {
    Engine e;
    for (int i = 0; i < kCount; ++i) e.CreateObject("O").AddComponent<Ticker>();
    e.CreateObject("M").AddComponent<Marker>();
    for (auto _ : state) benchmark::DoNotOptimize(e.FindObjectOfType<Marker>());
}
BENCHMARK(BM_FindObjectOfType10k);

}  // namespace

BENCHMARK_MAIN();
