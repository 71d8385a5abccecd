/*
 * Converts between places on the ground and distances along a polyline. The constructor records
 * the running length at each point, so cumulative_[i] belongs to points_[i]; NearestTo and PointAt
 * both rely on that pairing, and HeadingAt takes the direction between two PointAt samples. The y
 * of a Vec2 holds world z.
 */
#include "level/route_geometry.h"

#include <algorithm>
#include <cmath>

namespace hg {

RouteGeometry::RouteGeometry(std::vector<Vec2> route) : points_(std::move(route)) {
    cumulative_.push_back(0);
    for (size_t i = 1; i < points_.size(); ++i) {
        total_ += std::hypot(points_[i].x - points_[i - 1].x, points_[i].y - points_[i - 1].y);
        cumulative_.push_back(total_);
    }
}

RouteGeometry::Nearest RouteGeometry::NearestTo(Vec2 p) const {
    Nearest best;
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        Vec2 a = points_[i], b = points_[i + 1];
        float dx = b.x - a.x, dz = b.y - a.y, len2 = dx * dx + dz * dz;
        // Projects the place onto the segment and clamps to its ends; a segment of no length uses
        // its start, avoiding a division by zero.
        float t = len2 > 1e-6f ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dz) / len2, 0.0f, 1.0f) : 0.0f;
        float ex = p.x - (a.x + dx * t), ez = p.y - (a.y + dz * t);
        float d = std::hypot(ex, ez);
        if (d < best.distance) {
            best.distance = d;
            best.along = cumulative_[i] + t * std::sqrt(len2);
            // Right of travel is (dz, -dx).
            best.side = ex * dz - ez * dx >= 0 ? 1.0f : -1.0f;
        }
    }
    return best;
}

Vec2 RouteGeometry::PointAt(float s) const {
    if (points_.empty()) return {};
    if (points_.size() == 1 || s <= 0) return points_.front();
    if (s >= total_) return points_.back();
    // Finds the first point beyond s: with lengths 0, 10, 25 and s = 12, i is 2 and t is 2/15.
    size_t i = static_cast<size_t>(std::upper_bound(cumulative_.begin(), cumulative_.end(), s) -
                                   cumulative_.begin());
    i = std::clamp<size_t>(i, 1, points_.size() - 1);
    float span = cumulative_[i] - cumulative_[i - 1];
    float t = span > 1e-6f ? (s - cumulative_[i - 1]) / span : 0.0f;
    Vec2 a = points_[i - 1], b = points_[i];
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vec2 RouteGeometry::HeadingAt(float s, float smooth) const {
    float lo = std::max(0.0f, s - smooth), hi = std::min(total_, s + smooth);
    // A window that has shrunk to nothing is widened to half a metre.
    if (hi - lo < 0.01f) lo = std::max(0.0f, hi - 0.5f), hi = std::min(total_, lo + 0.5f);
    Vec2 a = PointAt(lo), b = PointAt(hi);
    float dx = b.x - a.x, dz = b.y - a.y, len = std::hypot(dx, dz);
    if (len < 1e-5f) return {0, 1};
    return {dx / len, dz / len};
}

}  // namespace hg
