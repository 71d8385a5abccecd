#pragma once
// What the renderer draws for a 3D object: a simple low-poly shape with a colour, in the object's
// local space (scaled by its transform).
#include <string>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace hg {

class Visual : public Component {
  public:
    enum class Shape { Box, Cylinder, Wheel, Cone, Arrow, Sphere, Ramp };
    Visual() = default;
    Visual(Shape s, Vec3 sz, Color c, Vec3 off = {}) : shape(s), size(sz), color(c), offset(off) {}
    std::string_view TypeName() const override { return "Visual"; }
    Shape shape = Shape::Box;
    Vec3 size{1, 1, 1};
    Color color{0.8f, 0.8f, 0.8f, 1};
    Vec3 offset{};
    // Drawn see-through (zones) and without shadows.
    bool translucent = false;
    // Glows regardless of lighting (lamps, zone markings).
    bool emissive = false;
};

// A camera the renderer looks through; the one with the highest priority that is active wins.
class Camera : public Component {
  public:
    std::string_view TypeName() const override { return "Camera"; }
    float fieldOfView = 60;
    float nearClip = 0.3f, farClip = 1500;
    int priority = 0;
};

}  // namespace hg
