/*
 * Walks two kinds of walker along a list of way points, one frame at a time, and checks where they
 * stand, where they face and which target they hold. targetWayPoint is the point being approached,
 * and currentWayPoint is the index that the next arrival will take. An arrival copies that entry
 * into the target and then advances the index, wrapping to zero at the end of the list. WayPoints
 * faces its target at once, whereas WayPointsTarget turns at a limited rate.
 */
#include "level/way_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/engine.h"

using namespace hg;

namespace {

// The engine and the walker are built by their member initialisers before the constructor body
// adds the way points. The engine comes first because the walker is created from it.
struct Loop {
    explicit Loop(const std::vector<Vec3>& spots) {
        for (size_t i = 0; i < spots.size(); ++i) {
            GameObject& p = engine.CreateObject("WayPoint" + std::to_string(i));
            p.transform().SetPosition(spots[i]);
            points.push_back(&p);
        }
    }
    template <class Walker>
    Walker& Add() {
        Walker& w = walkerObject.AddComponent<Walker>();
        // Filled before any frame runs, in the order of points, so an index in the walker's list
        // equals the result of IndexOf.
        for (GameObject* p : points) w.wayPointList.emplace_back(p);
        return w;
    }
    int IndexOf(const ObjRef& r) const {
        for (size_t i = 0; i < points.size(); ++i)
            if (r.get() == points[i]) return static_cast<int>(i);
        // An empty reference matches no way point and also ends here, so a walker without a target
        // shows up as -1 in a recorded order.
        return -1;
    }
    Vec3 Position() const { return walkerObject.transform().position(); }

    Engine engine;
    std::vector<GameObject*> points;
    GameObject& walkerObject = engine.CreateObject("Walker");
};

// A circle of radius 5 around (3, 4). The walker starts at the origin, itself 5 from that centre,
// and no way point of the rings used here falls on it.
std::vector<Vec3> Ring(size_t n) {
    std::vector<Vec3> spots;
    for (size_t i = 0; i < n; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        spots.push_back({3.0f + 5.0f * std::cos(a), 0.0f, 4.0f + 5.0f * std::sin(a)});
    }
    return spots;
}

// The way points in the order the walker takes them as targets, each new target once.
std::vector<int> TargetOrder(Loop& loop, WayPoints& w, int frames) {
    std::vector<int> order;
    for (int f = 0; f < frames; ++f) {
        loop.engine.RunFrame();
        EXPECT_GE(w.currentWayPoint, 0);
        // The upper bound is at least 1 so that index 0 stays valid for an empty list.
        EXPECT_LT(w.currentWayPoint, std::max<int>(1, static_cast<int>(loop.points.size())));
        int t = loop.IndexOf(w.targetWayPoint);
        // Repeats in a row are dropped, so the second arrival at the first way point does not
        // appear as another 0.
        if (order.empty() || order.back() != t) order.push_back(t);
    }
    return order;
}

}  // namespace

TEST(WayPoints, TakesEveryWayPointInOrderOverTwoLaps) {
    struct Case {
        size_t n;
        std::vector<int> order;
    };
    const Case cases[] = {
        {2, {0, 1, 0, 1, 0}},
        {5, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Loop loop(Ring(c.n));
        WayPoints& w = loop.Add<WayPoints>();
        // 40 units a second is about 0.67 a frame. A lap of the five-point ring is about 29 units,
        // so 2000 frames hold far more than two laps.
        w.speed = 40.0f;
        std::vector<int> order = TargetOrder(loop, w, 2000);
        // Must come before the resize, which would pad a short order with zeros.
        ASSERT_GE(order.size(), c.order.size());
        order.resize(c.order.size());
        EXPECT_EQ(order, c.order);
    }
}

TEST(WayPoints, ArrivesTwiceAtTheFirstWayPointAndThenRunsOneAhead) {
    Loop loop({{0, 0, 1}, {0, 0, 5}, {3, 0, 5}});
    WayPoints& w = loop.Add<WayPoints>();
    while (loop.Position() != Vec3{0, 0, 1}) loop.engine.RunFrame();
    // The walker began with entry 0 as its target while the index was still 0, so this arrival
    // takes entry 0 again and only then moves the index to 1.
    EXPECT_EQ(w.currentWayPoint, 1);
    EXPECT_EQ(loop.IndexOf(w.targetWayPoint), 0);
    loop.engine.RunFrame();  // arrives again at once, without moving
    EXPECT_TRUE(loop.Position() == (Vec3{0, 0, 1}));
    EXPECT_EQ(w.currentWayPoint, 2);
    EXPECT_EQ(loop.IndexOf(w.targetWayPoint), 1);
    // Taking the last way point as target resets the index in the same frame.
    while (loop.IndexOf(w.targetWayPoint) != 2) loop.engine.RunFrame();
    // Taking entry 2 would leave the index at 3, the size of the list, so it wraps and the next
    // arrival aims at entry 0.
    EXPECT_EQ(w.currentWayPoint, 0);
}

TEST(WayPoints, ASingleWayPointIsReachedAndKept) {
    Loop loop({{2, 0, 3}});
    WayPoints& w = loop.Add<WayPoints>();
    // The point is about 3.6 units away and reached in under a second. The remaining frames arrive
    // again and again, and the index must wrap to 0 each time.
    std::vector<int> order = TargetOrder(loop, w, 300);
    EXPECT_EQ(order, std::vector<int>{0});
    EXPECT_TRUE(loop.Position() == (Vec3{2, 0, 3}));
    EXPECT_EQ(w.currentWayPoint, 0);
}

TEST(WayPoints, AnEmptyListNeverMoves) {
    Loop loop({});
    loop.walkerObject.transform().SetPosition({1, 2, 3});
    WayPoints& w = loop.Add<WayPoints>();
    for (int f = 0; f < 120; ++f) loop.engine.RunFrame();
    EXPECT_TRUE(loop.Position() == (Vec3{1, 2, 3}));
    EXPECT_EQ(w.currentWayPoint, 0);
    EXPECT_FALSE(w.targetWayPoint);
}

TEST(WayPoints, SpeedFourCoversFourUnitsASecondAndLandsExactlyOnTheWayPoint) {
    const Vec3 goal{0, 0, 10.03f};
    Loop loop({goal, {0, 0, 20}});
    WayPoints& w = loop.Add<WayPoints>();
    for (int f = 0; f < 60; ++f) loop.engine.RunFrame();
    EXPECT_NEAR(loop.Position().z, 4.0f, 1e-4f);
    // 10.03 units take 150.45 frames: the 151st would overshoot and lands on the way point instead.
    for (int f = 60; f < 150; ++f) loop.engine.RunFrame();
    EXPECT_LT(loop.Position().z, goal.z);
    EXPECT_EQ(w.currentWayPoint, 0);
    loop.engine.RunFrame();
    // Exact equality holds only if the last step sets the position to the way point instead of
    // adding a full step.
    EXPECT_EQ(loop.Position().z, goal.z);
    EXPECT_EQ(w.currentWayPoint, 1);
}

TEST(WayPoints, WalkersGoSlowerWithTheTimeScale) {
    Loop loop({{0, 0, 100}});
    loop.Add<WayPoints>();
    loop.engine.SetTimeScale(0.5f);
    for (int f = 0; f < 60; ++f) loop.engine.RunFrame();
    // 60 frames at half scale make half a second of game time, and 4 units a second gives 2.
    EXPECT_NEAR(loop.Position().z, 2.0f, 1e-4f);
}

TEST(WayPoints, FacesTheTargetSquarelyEveryFrame) {
    Loop loop({{10, 0, 0}, {10, 0, 10}});
    WayPoints& w = loop.Add<WayPoints>();
    for (int f = 0; f < 400; ++f) {
        // Target and position are read before the frame because the walker turns from where it
        // stood, not from where the step leaves it.
        ObjRef before = w.targetWayPoint;
        Vec3 from = loop.Position();
        loop.engine.RunFrame();
        // On an arrival the walker stands on the way point and takes the next one as its target.
        if (!before || !(before == w.targetWayPoint)) continue;
        Vec3 to = w.targetWayPoint->transform().position() - from;
        // Close to the target a tiny offset swings the direction a lot, so the last unit is not
        // judged.
        if (Vec3::Magnitude(to) < 1.0f) continue;
        ASSERT_GT(Vec3::Dot(loop.walkerObject.transform().forward(), Vec3::Normalize(to)), 1.0f - 1e-5f) << f;
    }
}

TEST(WayPointsTarget, TurnsAtMostSpeedRadiansASecondWhileItsLineFacesTheTarget) {
    Loop loop({{0, 0, -20}, {5, 0, -20}});
    GameObject& line = loop.engine.CreateObject("Line", &loop.walkerObject);
    WayPointsTarget& w = loop.Add<WayPointsTarget>();
    w.Line = line;
    // The walker faces +Z and its first way point is straight behind it.
    Vec3 before = loop.walkerObject.transform().forward();
    for (int f = 0; f < 30; ++f) {
        loop.engine.RunFrame();
        Vec3 now = loop.walkerObject.transform().forward();
        // Rounding can push the dot product slightly past 1, where acos would return NaN and fail
        // the checks.
        float turned = std::acos(std::clamp(Vec3::Dot(before, now), -1.0f, 1.0f));
        // Speed 4 also serves as radians a second, about 0.067 a frame. Thirty frames turn 2
        // radians, short of the half turn needed, so the full rate applies throughout the loop.
        ASSERT_LE(turned, 4.0f / 60.0f + 1e-4f);
        ASSERT_GT(turned, 4.0f / 60.0f - 1e-3f) << "turns at full speed while far from facing";
        before = now;
        Vec3 to = Vec3::Normalize(Vec3{0, 0, -20} - line.transform().position());
        // The line is a child of the walker, so it must be aimed afresh as its parent turns to
        // face the target in every frame.
        ASSERT_GT(Vec3::Dot(line.transform().forward(), to), 1.0f - 1e-5f);
    }
    EXPECT_NEAR(loop.Position().z, -2.0f, 1e-4f) << "it walks straight to the target while it turns";
}

TEST(WayPoints, AnIndexSetBelowZeroStartsTheLoopAgain) {
    Loop loop({{0, 0, 1}, {0, 0, 2}});
    WayPoints& w = loop.Add<WayPoints>();
    // A negative index must not be used to read the list; the walker begins with entry 0 instead.
    w.currentWayPoint = -3;
    loop.engine.RunFrame();
    EXPECT_EQ(loop.IndexOf(w.targetWayPoint), 0);
}
