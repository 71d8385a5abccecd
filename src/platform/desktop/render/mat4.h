#pragma once
// Column-major 4x4 matrices for the renderer (OpenGL's layout).
#include <array>
#include <cmath>
#include <unordered_map>

#include "platform/core/object.h"

namespace hg::desktop {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }
    const float* data() const { return m.data(); }

    static Mat4 Identity() { return {}; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
                r.at(rr, c) = s;
            }
        return r;
    }
    Vec3 TransformPoint(Vec3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
    Vec3 TransformVector(Vec3 v) const {
        return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
                at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
                at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
    }

    static Mat4 Translation(Vec3 t) {
        Mat4 r;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    static Mat4 Scale(Vec3 s) {
        Mat4 r;
        r.at(0, 0) = s.x;
        r.at(1, 1) = s.y;
        r.at(2, 2) = s.z;
        return r;
    }
    static Mat4 Rotation(Quat q) {
        Mat4 r;
        Vec3 x = q * Vec3::Right(), y = q * Vec3::Up(), z = q * Vec3::Forward();
        r.at(0, 0) = x.x, r.at(1, 0) = x.y, r.at(2, 0) = x.z;
        r.at(0, 1) = y.x, r.at(1, 1) = y.y, r.at(2, 1) = y.z;
        r.at(0, 2) = z.x, r.at(1, 2) = z.y, r.at(2, 2) = z.z;
        return r;
    }
    static Mat4 TRS(Vec3 t, Quat q, Vec3 s) { return Translation(t) * Rotation(q) * Scale(s); }

    // View from `eye` along the camera's own axes: the world is left-handed (+Z forward), the view
    // space right-handed with the camera looking down -Z.
    static Mat4 View(Vec3 eye, Vec3 right, Vec3 up, Vec3 forward) {
        Mat4 r;
        r.at(0, 0) = right.x, r.at(0, 1) = right.y, r.at(0, 2) = right.z;
        r.at(1, 0) = up.x, r.at(1, 1) = up.y, r.at(1, 2) = up.z;
        r.at(2, 0) = -forward.x, r.at(2, 1) = -forward.y, r.at(2, 2) = -forward.z;
        r.at(0, 3) = -Vec3::Dot(right, eye);
        r.at(1, 3) = -Vec3::Dot(up, eye);
        r.at(2, 3) = Vec3::Dot(forward, eye);
        return r;
    }
    static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
        Mat4 r;
        float f = 1.0f / std::tan(fovYDeg * kDegToRad * 0.5f);
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        r.at(2, 2) = (farZ + nearZ) / (nearZ - farZ);
        r.at(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
        r.at(3, 2) = -1;
        r.at(3, 3) = 0;
        return r;
    }
    static Mat4 Ortho(float l, float r_, float b, float t, float n, float f) {
        Mat4 r;
        r.at(0, 0) = 2 / (r_ - l);
        r.at(1, 1) = 2 / (t - b);
        r.at(2, 2) = -2 / (f - n);
        r.at(0, 3) = -(r_ + l) / (r_ - l);
        r.at(1, 3) = -(t + b) / (t - b);
        r.at(2, 3) = -(f + n) / (f - n);
        return r;
    }
};

// The world matrix of an object: its parents' transforms, then its own.
inline Mat4 WorldMatrix(const GameObject& object) {
    const Transform& t = object.transform();
    Mat4 local = Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    return object.parent() ? WorldMatrix(*object.parent()) * local : local;
}

// World matrices along a walk of the objects in hierarchy order (parents before their children):
// each object's is its parent's, already worked out, times its own.
class WorldMatrixWalk {
  public:
    const Mat4& Of(const GameObject& o) {
        const Transform& t = o.transform();
        Mat4 local = Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
        auto parent = o.parent() ? world_.find(o.parent()) : world_.end();
        // A parent the walk skipped (an inactive one never is, its children being inactive too).
        Mat4 m = parent != world_.end() ? parent->second * local : (o.parent() ? WorldMatrix(o) : local);
        return world_[&o] = m;
    }

  private:
    std::unordered_map<const GameObject*, Mat4> world_;
};

}  // namespace hg::desktop
