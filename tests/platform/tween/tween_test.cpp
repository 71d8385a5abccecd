/*
 * Checks the easing curves as plain functions, then checks running tweens by what they do to an
 * object's transform. The running tests build a TweenWorld, start tweens through the static Tween
 * calls, step whole frames and read back the transform or the active count. Those calls take no
 * engine, so the world has to exist before them. At 60 frames a second a one-second tween is due
 * on its 60th frame, and the frame counts follow from that.
 */
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/services.h"

using namespace hg;

namespace {

std::vector<Ease> AllEases() {
    std::vector<Ease> out;
    for (int i = 0; i < kEaseCount; ++i) out.push_back(static_cast<Ease>(i));
    return out;
}

// An engine at 60 frames a second with the tweening service installed.
struct TweenWorld {
    explicit TweenWorld(uint64_t seed = 1)
        : engine(EngineOptions{60.0, seed}), tweener(InstallTweening(engine)) {}
    GameObject& Object(Vec3 localPosition = {}) {
        GameObject& o = engine.CreateObject("Widget");
        o.transform().SetLocalPosition(localPosition);
        return o;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame();
    }
    // Must stay declared before the tweener: members are built in this order and destroyed in
    // reverse, so the engine is ready for InstallTweening and is destroyed last.
    Engine engine;
    std::unique_ptr<Subsystem> tweener;
};

float Offset(const GameObject& o, Vec3 start) {
    return Vec3::Distance(o.transform().localPosition(), start);
}

}  // namespace

TEST(TweenEase, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (Ease ease : AllEases()) {
        SCOPED_TRACE(std::string(EaseName(ease)));
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        // Times outside the tween are held at its ends.
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f);
        // NaN fails every ordered comparison, so clamping by `<` and `>` alone could let it
        // through; it has to count as the start.
        EXPECT_EQ(Evaluate(ease, std::nanf("")), 0.0f);
    }
}

TEST(TweenEase, OutIsInPlayedBackwardsAndInOutMeetsAtTheMiddle) {
    const Ease families[][3] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (auto& f : families) {
        SCOPED_TRACE(std::string(EaseName(f[0])));
        for (float t = 0.05f; t < 1.0f; t += 0.05f) {
            // OutQuad gives 0.75 at 0.5, for example, so InQuad must give 1 - 0.75 = 0.25 there.
            EXPECT_NEAR(Evaluate(f[0], t), 1.0f - Evaluate(f[1], 1.0f - t), 1e-5f) << "t " << t;
            EXPECT_NEAR(Evaluate(f[2], t), 1.0f - Evaluate(f[2], 1.0f - t), 1e-5f) << "t " << t;
        }
        EXPECT_NEAR(Evaluate(f[2], 0.5f), 0.5f, 1e-5f);
    }
}

TEST(TweenEase, CurvesHaveTheirShapes) {
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InCubic, 0.5f), 0.125f);
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);   // pulls back before it goes
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);  // overshoots and settles
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.2f), 1.0f);
    EXPECT_NEAR(Evaluate(Ease::OutBounce, 1.0f / 2.75f), 1.0f, 1e-5f);  // the first bounce touches the end
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST(TweenEase, NamesRoundTrip) {
    for (Ease ease : AllEases()) EXPECT_EQ(EaseFromName(EaseName(ease)), ease);
    EXPECT_FALSE(EaseFromName("outback").has_value());
    EXPECT_FALSE(EaseFromName("").has_value());
}

TEST(Tweener, MoveXLandsExactlyOnItsEndAfterTheDurationAndKeepsYAndZ) {
    TweenWorld w;
    GameObject& panel = w.Object({-4000, 12.5f, 3});
    Tween::LocalMoveX(panel, 0.0f, 1.0f, Ease::OutBack);
    w.Frames(59);
    // One frame short of the end. OutBack passes its end value before settling, so x may lie on
    // either side.
    EXPECT_NE(panel.transform().localPosition().x, 0.0f);
    EXPECT_EQ(Tween::ActiveCount(), 1u);
    w.Frames(1);
    Vec3 p = panel.transform().localPosition();
    // Compared exactly: the last step has to land on the end value itself, as rounding in 60 added
    // steps could leave x slightly off.
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 12.5f);
    EXPECT_EQ(p.z, 3.0f);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST(Tweener, ATweenFirstMovesInTheFrameAfterItWasMade) {
    TweenWorld w;
    // Moves the clock off zero first. A tween timed from the engine's start would show x near 4
    // after the next frame, not 60 / 60 = 1.
    w.Frames(3);
    GameObject& o = w.Object();
    Tween::LocalMoveX(o, 60.0f, 1.0f, Ease::Linear);
    EXPECT_EQ(o.transform().localPosition().x, 0.0f);
    w.Frames(1);
    EXPECT_NEAR(o.transform().localPosition().x, 1.0f, 1e-4f);
}

TEST(Tweener, RunsOnGameTimeUntilTheRealTimeSwitchIsSetForLaterTweens) {
    TweenWorld w;
    w.engine.SetTimeScale(0.5f);
    GameObject& onGameTime = w.Object();
    Tween::LocalMoveX(onGameTime, 10.0f, 1.0f, Ease::Linear);
    // Applies to tweens made from here on; the one above keeps game time. Sixty frames give it 0.5
    // s, so it stands at 10 * 0.5 = 5.
    Tween::SetDefaultTimeIndependent(true);
    GameObject& onRealTime = w.Object();
    Tween::LocalMoveX(onRealTime, 10.0f, 1.0f, Ease::Linear);
    w.Frames(60);
    EXPECT_EQ(onRealTime.transform().localPosition().x, 10.0f);
    EXPECT_NEAR(onGameTime.transform().localPosition().x, 5.0f, 1e-3f);
    w.Frames(60);
    EXPECT_EQ(onGameTime.transform().localPosition().x, 10.0f);
}

TEST(Tweener, InitKeepsTheOptionsAfterTheFirstCall) {
    TweenWorld w;
    Tween::Init();
    Tween::SetDefaultTimeIndependent(true);
    Tween::Init();  // a second screen starting
    EXPECT_TRUE(Tweener::Of(w.engine)->defaultTimeIndependent());
}

TEST(Tweener, ATweenWhoseObjectIsGoneEndsQuietly) {
    TweenWorld w;
    GameObject& o = w.Object();
    Tween::Scale(o, 2.0f, 1.0f);
    // The loop count of -1 makes this shake endless, so the active count can fall to zero only if
    // losing the object ends it.
    Tween::ShakePosition(o, 1.0f, {10, 10, 0}, 10, 90, true, -1);
    w.Frames(5);
    w.engine.Destroy(o);
    w.Frames(1);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
    // And no tween starts on a missing object.
    Tween::LocalMoveX(ObjRef(), 1.0f, 1.0f);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST(Tweener, BlendableScalesAddUpWhileTheyOverlap) {
    TweenWorld w;
    GameObject& o = w.Object();
    Tween::BlendableScaleBy(o, {1, 1, 1}, 1.0f, Ease::OutBack);
    w.Frames(30);
    // Overlaps the first tween for 30 frames. Each must add its own change rather than write an
    // absolute scale: x ends at 1 + 1 + 0.5 = 2.5, z at 1 + 1 - 0.5 = 1.5.
    Tween::BlendableScaleBy(o, {0.5f, 0, -0.5f}, 1.0f, Ease::InQuad);
    w.Frames(90);
    Vec3 s = o.transform().localScale();
    EXPECT_NEAR(s.x, 2.5f, 1e-5f);
    EXPECT_NEAR(s.y, 2.0f, 1e-5f);
    EXPECT_NEAR(s.z, 1.5f, 1e-5f);
}

TEST(Tweener, ScaleGoesToItsValueOnEveryAxis) {
    TweenWorld w;
    GameObject& o = w.Object();
    o.transform().SetLocalScale({2, 3, 4});
    Tween::Scale(o, 0.7f, 0.5f, Ease::OutBounce);
    w.Frames(30);
    EXPECT_TRUE(o.transform().localScale() == (Vec3{0.7f, 0.7f, 0.7f}));
}

TEST(Tweener, ZeroOrBadDurationsFinishAtTheNextFrame) {
    TweenWorld w;
    GameObject& a = w.Object();
    GameObject& b = w.Object();
    Tween::LocalMoveX(a, 5.0f, 0.0f);
    // A NaN duration has to act like zero; dividing by it would make the progress NaN as well.
    Tween::LocalMoveX(b, 5.0f, std::nanf(""));
    w.Frames(1);
    EXPECT_EQ(a.transform().localPosition().x, 5.0f);
    EXPECT_EQ(b.transform().localPosition().x, 5.0f);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

// An endless fading shake: full strength early in every cycle, calm at its end, home at its edge.
TEST(TweenerShake, EveryCycleStartsAtFullStrengthAndFadesToTheStart) {
    TweenWorld w;
    const Vec3 start{100, 50, 0};
    GameObject& icon = w.Object(start);
    Tween::ShakePosition(icon, 1.0f, {10, 10, 0}, 10, 90.0f, true, -1);
    for (int cycle = 0; cycle < 3; ++cycle) {
        float early = 0, late = 0;
        for (int f = 1; f <= 60; ++f) {
            w.Frames(1);
            Vec3 d = icon.transform().localPosition() - start;
            ASSERT_LE(std::abs(d.x), 10.0f + 1e-3f);
            ASSERT_LE(std::abs(d.y), 10.0f + 1e-3f);
            ASSERT_EQ(d.z, 0.0f);
            if (f <= 12) early = std::max(early, Offset(icon, start));
            if (f >= 48) late = std::max(late, Offset(icon, start));
        }
        SCOPED_TRACE(cycle);
        // Strength is the length of the whole swing, not of each axis: {10, 10, 0} peaks at 10,
        // not at its own length of about 14.1.
        EXPECT_NEAR(early, 10.0f, 1e-3f);
        EXPECT_LT(late, 2.5f);
        // Exact, because an offset left at the end of each cycle could add up and make an endless
        // shake drift.
        EXPECT_TRUE(icon.transform().localPosition() == start) << "back home at the cycle's end";
    }
    EXPECT_EQ(Tween::ActiveCount(), 1u);
}

TEST(TweenerShake, WithoutRandomnessItSwingsAlongOneLine) {
    TweenWorld w;
    GameObject& o = w.Object();
    Tween::ShakePosition(o, 1.0f, {10, 10, 0}, 10, 0.0f, false, 1);
    w.Frames(6);
    Vec3 first = o.transform().localPosition();
    for (int f = 0; f < 50; ++f) {
        w.Frames(1);
        Vec3 p = o.transform().localPosition();
        // The cross product of parallel vectors is zero whichever way they point, so swings to
        // both sides of the start pass and a turn off the line fails.
        EXPECT_NEAR(Vec3::Magnitude(Vec3::Cross(first, p)), 0.0f, 1e-2f);
    }
}

TEST(TweenerShake, FiniteLoopsEndAtTheStart) {
    TweenWorld w;
    GameObject& o = w.Object({1, 2, 3});
    o.transform().SetLocalRotation(Quat::Euler(0, 30, 0));
    Quat start = o.transform().localRotation();
    Tween::ShakeRotation(o, 0.5f, {20, 20, 0}, 10, 0.0f, true, 2);
    // Two loops of 0.5 s take 60 frames, so after 30 the first loop is over and the tween must
    // still be active.
    w.Frames(30);
    EXPECT_EQ(Tween::ActiveCount(), 1u);
    w.Frames(30);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
    Quat q = o.transform().localRotation();
    // q and -q are the same rotation, so the sign of the dot product is ignored; for unit
    // quaternions 1 means equal.
    EXPECT_NEAR(std::abs(q.x * start.x + q.y * start.y + q.z * start.z + q.w * start.w), 1.0f, 1e-6f);
    EXPECT_TRUE(o.transform().localPosition() == (Vec3{1, 2, 3}));
}

TEST(TweenerShake, TheSameSeedShakesTheSameWay) {
    // Builds a fresh world for each run, so the seed is the only input that differs between
    // traces.
    auto trace = [](uint64_t seed) {
        TweenWorld w(seed);
        GameObject& o = w.Object();
        Tween::ShakePosition(o, 1.0f, {10, 10, 10}, 10, 90.0f, true, -1);
        std::vector<float> xs;
        for (int f = 0; f < 90; ++f) {
            w.Frames(1);
            xs.push_back(o.transform().localPosition().x);
        }
        return xs;
    };
    EXPECT_EQ(trace(7), trace(7));
    EXPECT_NE(trace(7), trace(8));
}
