/*
 * Defines plain value types whose operators return new values, with +X right, +Y up and +Z
 * forward. Vector helpers build on Dot, and the quaternion operations build on the vector ones.
 * Angles cross the quaternion interface in degrees, while RotateTowards takes its limit in
 * radians.
 */
#pragma once
// Small vector, quaternion and colour types shared by the engine and the game's scripts.
#include <cmath>

namespace hg {

struct Vec2 {
    float x = 0, y = 0;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Does not test for zero, so callers check the length first, as Normalize does.
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    // The engine's vector equality: squared distance below 1e-10.
    bool operator==(Vec3 o) const { return SqrMagnitude(*this - o) < 1e-10f; }

    static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order matters: Up x Forward gives Right, and swapping the two gives the opposite sign.
    static Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Saves the square root; thresholds compared with it must be squared, so 1e-12 means a length
    // of 1e-6.
    static float SqrMagnitude(Vec3 a) { return Dot(a, a); }
    static float Magnitude(Vec3 a) { return std::sqrt(Dot(a, a)); }
    static float Distance(Vec3 a, Vec3 b) { return Magnitude(a - b); }
    // A vector no longer than 1e-5 becomes zero instead of being divided by a tiny length, so
    // callers must expect a zero result.
    static Vec3 Normalize(Vec3 a) {
        float m = Magnitude(a);
        return m > 1e-5f ? a / m : Vec3{};
    }
    // t is not clamped: 1.5 goes half the distance past b.
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
    static Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadians, float maxMagnitudeDelta);

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
};

inline Vec3 operator*(float s, Vec3 v) {
    return v * s;
}

struct Quat {
    // The defaults are the identity rotation, not an all-zero quaternion.
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    // The right operand is applied first: (a * b) * v equals a * (b * v).
    Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(Vec3 v) const;
    // This is the conjugate, which equals the inverse only for a unit quaternion.
    Quat Inverse() const { return {-x, -y, -z, w}; }

    // Euler angles in degrees, applied Z, then X, then Y (the engine's convention).
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    Vec3 EulerAngles() const;
    static Quat AngleAxis(float degrees, Vec3 axis);
    // Rotation whose forward (+Z) looks along `forward`, with `up` as the up hint.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    static Quat Normalize(Quat q);
};

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};

// Extrapolates when t is outside 0 to 1; pass t through Clamp01 to stay between a and b.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float Clamp01(float v) {
    // NaN fails both comparisons and is returned unchanged.
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

}  // namespace hg
