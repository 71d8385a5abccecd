// 1,000 running tweens advanced for one frame, against a bare loop that computes the same eased
// values and writes them to the same objects, the two taking turns in one run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/services.h"
#include "platform/tween/tween.h"
#include "support/interleaved.h"

using namespace hg;

namespace {

constexpr int kCount = 1000;
// Long enough that no tween ends while the benchmark runs.
constexpr float kDuration = 1.0e6f;

Ease EaseOf(int i) {
    return static_cast<Ease>(i % kEaseCount);
}

struct Scene {
    Scene() {
        for (int i = 0; i < kCount; ++i) objects.push_back(&engine.CreateObject("Panel"));
    }
    Engine engine;
    std::unique_ptr<Subsystem> tweener = InstallTweening(engine);
    std::vector<GameObject*> objects;
};

// The bare side: the same eased values written straight to the same objects.
struct BareMoveX {
    explicit BareMoveX(Scene& scene) : s(scene) {}
    void operator()() {
        float dt = s.engine.deltaTime();
        for (int i = 0; i < kCount; ++i) {
            elapsed[i] += dt;
            float e = Evaluate(EaseOf(i), static_cast<float>(elapsed[i] / kDuration));
            Transform& t = s.objects[i]->transform();
            Vec3 p = t.localPosition();
            p.x = from[i] + (-4000.0f - from[i]) * e;
            t.SetLocalPosition(p);
        }
    }
    Scene& s;
    std::vector<double> elapsed = std::vector<double>(kCount, 0.0);
    std::vector<float> from = std::vector<float>(kCount, 0.0f);
};

void BM_Tweener1000MoveXAgainstBare(benchmark::State& state) {
    Scene s;
    for (int i = 0; i < kCount; ++i) Tween::LocalMoveX(s.objects[i], -4000.0f, kDuration, EaseOf(i));
    s.engine.RunFrame();  // tweens move from the frame after the one that made them
    BareMoveX bare(s);
    for (auto _ : state)
        bench::ReportRatio(state,
                           bench::Interleave([&] { s.tweener->OnFrameUpdate(); }, [&] { bare(); }, 15, 400));
    state.counters["tweens"] = static_cast<double>(Tween::ActiveCount());
}
BENCHMARK(BM_Tweener1000MoveXAgainstBare)->Iterations(1);

// A mix as the menu has it: slides, scales and blendable scales.
struct BareMixed {
    explicit BareMixed(Scene& scene) : s(scene) {}
    void operator()() {
        const Vec3 scaleFrom = Vec3::One(), scaleTo{0.7f, 0.7f, 0.7f};
        float dt = s.engine.deltaTime();
        for (int i = 0; i < kCount; ++i) {
            elapsed[i] += dt;
            float e = Evaluate(EaseOf(i), static_cast<float>(elapsed[i] / kDuration));
            Transform& t = s.objects[i]->transform();
            if (i % 3 == 0) {
                Vec3 p = t.localPosition();
                p.x = -4000.0f * e;
                t.SetLocalPosition(p);
            } else if (i % 3 == 1) {
                t.SetLocalScale(scaleFrom + (scaleTo - scaleFrom) * e);
            } else {
                t.SetLocalScale(t.localScale() + Vec3::One() * (e - applied[i]));
                applied[i] = e;
            }
        }
    }
    Scene& s;
    std::vector<double> elapsed = std::vector<double>(kCount, 0.0);
    std::vector<float> applied = std::vector<float>(kCount, 0.0f);
};

void BM_Tweener1000MixedAgainstBare(benchmark::State& state) {
    Scene s;
    for (int i = 0; i < kCount; ++i) {
        if (i % 3 == 0) Tween::LocalMoveX(s.objects[i], -4000.0f, kDuration, EaseOf(i));
        if (i % 3 == 1) Tween::Scale(s.objects[i], 0.7f, kDuration, EaseOf(i));
        if (i % 3 == 2) Tween::BlendableScaleBy(s.objects[i], Vec3::One(), kDuration, EaseOf(i));
    }
    s.engine.RunFrame();
    BareMixed bare(s);
    for (auto _ : state)
        bench::ReportRatio(state,
                           bench::Interleave([&] { s.tweener->OnFrameUpdate(); }, [&] { bare(); }, 15, 400));
}
BENCHMARK(BM_Tweener1000MixedAgainstBare)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
