/*
 * Samples a curve between two objects' current positions into a polyline each frame; if an object
 * or the line is missing, the line is left untouched.
 */
#include "level/path_line.h"

#include <algorithm>

namespace hg {

// At t = 0.5 this gives p1/4 + p2/2 + p3/4.
Vec3 EditorPAth::CurvePoint(Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    Vec3 a = p1 + (p2 - p1) * t;
    Vec3 b = p2 + (p3 - p2) * t;
    return a + (b - a) * t;
}

void EditorPAth::Update() {
    GameObject* start = Point1.get();
    GameObject* control = Point2.get();
    GameObject* end = Point3.get();
    Line* line = LineRenderer.get();
    if (!start || !control || !end || !line) return;
    const Vec3 p1 = start->transform().position();
    const Vec3 p2 = control->transform().position();
    const Vec3 p3 = end->transform().position();
    // A count below one would divide by zero: the line then has one segment.
    const int32_t segments = std::max(1, vertexCount);

    points_.clear();
    // Both ends are included, so 12 segments give 13 points.
    for (int32_t i = 0; i <= segments; ++i)
        points_.push_back(CurvePoint(p1, p2, p3, static_cast<float>(i) / static_cast<float>(segments)));
    line->SetPositionCount(points_.size());
    line->SetPositions(points_);
}

}  // namespace hg
