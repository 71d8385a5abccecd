#pragma once
// A curved line from one point to another, bending towards a third, redrawn every frame.
#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/scene/ui.h"

namespace hg {

class EditorPAth : public Behaviour {
  public:
    EditorPAth() : Behaviour(kUpdate) {}

    // Start, control point (the curve bends towards it) and end of the curve.
    ObjRef Point1;
    ObjRef Point2;
    ObjRef Point3;
    Ref<Line> LineRenderer;
    // Segments of the polyline; at least 1.
    int32_t vertexCount = 12;

    void Update() override;

    // The quadratic Bezier point at t, by repeated linear interpolation.
    static Vec3 CurvePoint(Vec3 p1, Vec3 p2, Vec3 p3, float t);

  private:
    // Rebuilt from scratch every frame; kept only so its memory is reused.
    std::vector<Vec3> points_;
};

}  // namespace hg
