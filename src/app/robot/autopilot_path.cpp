/*
 * Turns a list of waypoints into a finely sampled polyline and answers questions about it by arc
 * length. The constructor fills three parallel arrays once (points, arc length, bend), and the
 * queries only read them. A driver first projects a position to an arc length, then uses that
 * value to ask for a point ahead, a sideways offset or a speed. Bends are measured last, because
 * that step already relies on the finished points and arc lengths.
 */
#include "app/robot/autopilot_path.h"

#include <algorithm>
#include <cmath>

namespace hg {

namespace {

constexpr float kSpacing = 1.0f;
// Bends are measured over this many metres either side.
constexpr float kBendSpan = 5.0f;
// How far ahead the speed looks for bends.
constexpr float kSpeedHorizon = 120.0f;
constexpr float kPi = 3.14159265f;

// Chaikin's corner cutting, keeping both ends.
std::vector<Vec2> RoundCorners(const std::vector<Vec2>& in) {
    if (in.size() < 3) return in;
    std::vector<Vec2> out{in.front()};
    for (size_t i = 0; i + 1 < in.size(); ++i) {
        Vec2 a = in[i], b = in[i + 1];
        // The first leg skips this cut and the last leg skips the next one, so the ends stay put.
        // Corners (0,0), (0,8), (8,8) become (0,0), (0,6), (2,8), (8,8).
        if (i > 0) out.push_back({a.x * 0.75f + b.x * 0.25f, a.y * 0.75f + b.y * 0.25f});
        if (i + 2 < in.size()) out.push_back({a.x * 0.25f + b.x * 0.75f, a.y * 0.25f + b.y * 0.75f});
    }
    out.push_back(in.back());
    return out;
}

}  // namespace

float Length(Vec2 v) {
    return std::hypot(v.x, v.y);
}

Vec2 Normalized(Vec2 v) {
    float l = Length(v);
    // A vector too short to have a direction gives straight ahead, so callers still get a unit
    // vector and nothing is divided by zero.
    return l > 1e-6f ? Vec2{v.x / l, v.y / l} : Vec2{0, 1};
}

float TurnAngle(Vec2 from, Vec2 to) {
    // With x passed first, the angle runs clockwise from the y axis. The difference may be a full
    // turn out: from 170 to -170 degrees gives -340, which the loops bring to +20.
    float a = std::atan2(to.x, to.y) - std::atan2(from.x, from.y);
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

DrivePath::DrivePath(const std::vector<Vec2>& input, int rounding) {
    std::vector<Vec2> corners;
    for (Vec2 p : input)
        if (corners.empty() || Length({p.x - corners.back().x, p.y - corners.back().y}) > 0.05f)
            corners.push_back(p);
    // All three arrays stay empty, and the queries fall back to fixed answers.
    if (corners.size() < 2) return;
    for (int i = 0; i < rounding; ++i) corners = RoundCorners(corners);
    points_.push_back(corners.front());
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        Vec2 a = corners[i], b = corners[i + 1];
        float len = Length({b.x - a.x, b.y - a.y});
        // A 2.5 m leg gets 3 steps of 0.83 m. At least one step is taken so that a leg's end is
        // kept; k starts at 1 because the leg's start is already stored.
        int steps = std::max(1, static_cast<int>(std::ceil(len / kSpacing)));
        for (int k = 1; k <= steps; ++k) {
            float t = static_cast<float>(k) / static_cast<float>(steps);
            points_.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    arc_.resize(points_.size());
    arc_[0] = 0;
    for (size_t i = 1; i < points_.size(); ++i)
        arc_[i] = arc_[i - 1] + Length({points_[i].x - points_[i - 1].x, points_[i].y - points_[i - 1].y});
    bend_.resize(points_.size());
    for (size_t i = 0; i < points_.size(); ++i) bend_[i] = MeasureCurvature(arc_[i]);
}

// Finds the segment that holds `s` by binary search. The result stops at the last segment, so
// index i + 1 is valid too. Needs at least two points, or the unsigned subtraction wraps; callers
// check empty() first.
size_t DrivePath::IndexAt(float s) const {
    auto it = std::upper_bound(arc_.begin(), arc_.end(), s);
    size_t i = static_cast<size_t>(std::max<std::ptrdiff_t>(0, (it - arc_.begin()) - 1));
    return std::min(i, points_.size() - 2);
}

Vec2 DrivePath::PointAt(float s) const {
    if (empty()) return points_.empty() ? Vec2{} : points_.front();
    // Before the start the path runs on straight backwards: s = -3 lies 3 m behind the first
    // point.
    if (s <= 0) {
        Vec2 d = DirectionAt(0);
        return {points_.front().x + d.x * s, points_.front().y + d.y * s};
    }
    if (s >= length()) {
        Vec2 d = DirectionAt(length());
        float over = s - length();
        return {points_.back().x + d.x * over, points_.back().y + d.y * over};
    }
    size_t i = IndexAt(s);
    float seg = arc_[i + 1] - arc_[i];
    float t = seg > 1e-6f ? (s - arc_[i]) / seg : 0.0f;
    return {points_[i].x + (points_[i + 1].x - points_[i].x) * t,
            points_[i].y + (points_[i + 1].y - points_[i].y) * t};
}

Vec2 DrivePath::DirectionAt(float s) const {
    if (empty()) return {0, 1};
    size_t i = IndexAt(std::clamp(s, 0.0f, length()));
    return Normalized({points_[i + 1].x - points_[i].x, points_[i + 1].y - points_[i].y});
}

float DrivePath::Offset(Vec2 p, float s) const {
    Vec2 c = PointAt(std::clamp(s, 0.0f, length()));
    Vec2 d = DirectionAt(s);
    // Right of travel: (d.y, -d.x) with x to the right and y (the world's z) ahead.
    return (p.x - c.x) * d.y - (p.y - c.y) * d.x;
}

float DrivePath::Project(Vec2 p, float from, float window) const {
    if (empty()) return 0;
    // The search begins with the whole segment containing `from`, so the result can lie slightly
    // behind it.
    size_t first = IndexAt(std::clamp(from, 0.0f, length()));
    float best = 1e30f, bestS = arc_[first];
    for (size_t i = first; i + 1 < points_.size() && arc_[i] <= from + window; ++i) {
        Vec2 a = points_[i], b = points_[i + 1];
        float dx = b.x - a.x, dz = b.y - a.y, len2 = dx * dx + dz * dz;
        float t = len2 > 1e-9f ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dz) / len2, 0.0f, 1.0f) : 0.0f;
        float ex = a.x + dx * t - p.x, ez = a.y + dz * t - p.y;
        float d2 = ex * ex + ez * ez;
        if (d2 < best) {
            best = d2;
            bestS = arc_[i] + (arc_[i + 1] - arc_[i]) * t;
        }
    }
    // Past the end the projection runs on along the last direction, so the end can be overshot.
    if (bestS >= length() - 1e-3f) {
        Vec2 d = DirectionAt(length());
        float along = (p.x - points_.back().x) * d.x + (p.y - points_.back().y) * d.y;
        if (along > 0) bestS = length() + along;
    }
    return bestS;
}

float DrivePath::Curvature(float s) const {
    if (empty()) return 0;
    return bend_[IndexAt(std::clamp(s, 0.0f, length()))];
}

float DrivePath::MeasureCurvature(float s) const {
    float a = std::max(0.0f, s - kBendSpan), b = std::min(length(), s + kBendSpan);
    // Too short a stretch to compare directions over; it counts as straight.
    if (b - a < 1.0f) return 0;
    // Heading change per metre: a quarter turn inside the 10 m span gives 1.57 / 10 = 0.157. Near
    // the ends the span shrinks, and so does the divisor.
    return std::fabs(TurnAngle(DirectionAt(a), DirectionAt(b - 0.01f))) / (b - a);
}

float DrivePath::SpeedAt(float s, float cap, float lateral, float braking) const {
    if (empty()) return cap;
    float best = cap;
    const float from = std::clamp(s, 0.0f, length());
    for (size_t i = IndexAt(from); i < points_.size() && arc_[i] <= from + kSpeedHorizon; ++i) {
        const float k = bend_[i];
        // A radius above 10 km sets no useful limit.
        if (k < 1e-4f) continue;
        // Slowing from the speed allowed here to the bend's speed at the braking rate.
        const float d = std::max(0.0f, arc_[i] - from);
        // With lateral 2, braking 0.8 and k = 0.05, the bend itself allows sqrt(40) = 6.3 m/s, and
        // 40 m before it sqrt(40 + 64) = 10.2 m/s.
        best = std::min(best, std::sqrt(lateral / k + 2 * braking * d));
    }
    return best;
}

}  // namespace hg
