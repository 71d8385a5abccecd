/*
 * Steps vectors toward targets and builds, applies and decomposes quaternions. Rotating a vector
 * relies on a unit quaternion, so AngleAxis normalizes its axis and LookRotation normalizes its
 * result. RotateTowards turns through AngleAxis, and EulerAngles rebuilds part of its answer
 * through Euler, so a change of sign or order in one of them must be matched in the others.
 */
#include "platform/core/math.h"

#include <algorithm>

namespace hg {

Vec3 Vec3::MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 delta = target - current;
    float dist = Magnitude(delta);
    // Returning the target itself avoids overshoot and rounding drift: from 0 to 10 with maxDelta
    // 3 the steps are 3, 6, 9, 10. The zero test prevents 0/0 when maxDelta is negative.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + delta / dist * maxDelta;
}

Vec3 Vec3::RotateTowards(Vec3 current, Vec3 target, float maxRadians, float maxMagnitudeDelta) {
    float curLen = Magnitude(current);
    float tgtLen = Magnitude(target);
    // A near-zero vector has no direction to turn, so the step becomes a straight move.
    if (curLen < 1e-6f || tgtLen < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
    Vec3 a = current / curLen;
    Vec3 b = target / tgtLen;
    // Rounding can push the dot product just past 1, where acos gives NaN.
    float cosAngle = std::clamp(Dot(a, b), -1.0f, 1.0f);
    float angle = std::acos(cosAngle);
    // Length changes separately from direction: from 2 towards 5 with a limit of 1 gives 3.
    float newLen = curLen + std::clamp(tgtLen - curLen, -maxMagnitudeDelta, maxMagnitudeDelta);
    if (angle <= maxRadians || angle < 1e-6f) return b * newLen;
    Vec3 axis = Cross(a, b);
    if (SqrMagnitude(axis) < 1e-12f) {
        // Opposite directions: turn about any axis perpendicular to `a`.
        axis = Cross(a, std::abs(a.y) < 0.99f ? Vec3::Up() : Vec3::Right());
    }
    Quat q = Quat::AngleAxis(maxRadians * kRadToDeg, Normalize(axis));
    return Normalize(q * a) * newLen;
}

Vec3 Quat::operator*(Vec3 v) const {
    // Expanded form of q * v * q^-1, which needs no full quaternion products.
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = Vec3::Normalize(axis);
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) * AngleAxis(zDeg, Vec3::Forward());
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): yaw (Y), pitch (X), roll (Z) in degrees, each in [0, 360).
    Vec3 f = *this * Vec3::Forward();
    Vec3 up = *this * Vec3::Up();
    // Positive pitch turns forward downwards: Euler(90, 0, 0) sends +Z to -Y, hence the minus
    // sign.
    float pitch = std::asin(std::clamp(-f.y, -1.0f, 1.0f));
    float yaw = std::atan2(f.x, f.z);
    // Roll is the angle left between the real up and the up that yaw and pitch alone would give.
    Quat noRoll = Euler(pitch * kRadToDeg, yaw * kRadToDeg, 0);
    Vec3 upNoRoll = noRoll * Vec3::Up();
    Vec3 rightNoRoll = noRoll * Vec3::Right();
    float roll = std::atan2(-Vec3::Dot(up, rightNoRoll), Vec3::Dot(up, upNoRoll));
    auto wrap = [](float d) { return d < 0 ? d + 360.0f : d; };
    return {wrap(pitch * kRadToDeg), wrap(yaw * kRadToDeg), wrap(roll * kRadToDeg)};
}

Quat Quat::Normalize(Quat q) {
    float m = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (m < 1e-9f) return Identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = Vec3::Normalize(forward);
    if (Vec3::SqrMagnitude(f) < 1e-12f) return Identity();
    Vec3 r = Vec3::Cross(up, f);
    // Forward is parallel to the up hint, so +Z serves as the hint, then +X as the right axis if
    // that is parallel too.
    if (Vec3::SqrMagnitude(r) < 1e-12f) {
        r = Vec3::Cross(Vec3::Forward(), f);
        if (Vec3::SqrMagnitude(r) < 1e-12f) r = Vec3::Right();
    }
    r = Vec3::Normalize(r);
    Vec3 u = Vec3::Cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times a component that is large enough, avoiding a near-zero
    // divisor. A half turn about Y has diagonal (-1, 1, -1) and trace -1, so the Y branch runs
    // with s = 4 and gives y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Normalize(q);
}

}  // namespace hg
