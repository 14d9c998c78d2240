// math.h — vectors, rotations and colours of the engine layer.
//
//   Vec3          3-vector of 32-bit floats (metres; y up, x right, z forward)
//   Quat          unit quaternion (x, y, z, w)
//   Quat::euler   rotation from Euler angles in degrees, turned z first, then x,
//                 then y: q = qy * qx * qz. Positive y turns right seen from above.
//   Quat::toEuler the angles back, each in [0, 360) as the engine reports them
//   Color         linear RGBA, channels 0..1
//   sameBits      bitwise equality of plain values, for caches
//   kPi, radians, degrees   pi as a float, and angles from degrees to radians and back
//
// The game stores and rebuilds rotations through these conversions (saved
// places, waypoint tables, building records), so they must round-trip.
#pragma once

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <type_traits>

namespace cw {

inline constexpr float kPi = std::numbers::pi_v<float>;
/// d * pi / 180, in that order, and back: the angles the game checks and the
/// pictures it draws were worked out this way, so they stay bit for bit.
constexpr float radians(float deg) { return deg * kPi / 180.0f; }
constexpr float degrees(float rad) { return rad * 180.0f / kPi; }

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    [[nodiscard]] float length() const { return std::sqrt(x * x + y * y + z * z); }
    [[nodiscard]] constexpr float lengthSq() const { return x * x + y * y + z * z; }
    [[nodiscard]] Vec3 normalized() const {
        float l = length();
        return l > 0 ? *this / l : Vec3{};
    }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {}; }
    /// Rotation of `degrees` about a unit `axis`.
    static Quat angleAxis(float degrees, Vec3 axis);
    /// Euler angles in degrees, turned about z, then x, then y.
    static Quat euler(float xDeg, float yDeg, float zDeg);
    static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
    /// The Euler angles of this rotation, each wrapped into [0, 360).
    [[nodiscard]] Vec3 toEuler() const;

    constexpr Quat operator*(Quat b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
                w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    [[nodiscard]] Vec3 rotate(Vec3 v) const;
    [[nodiscard]] constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
    [[nodiscard]] Quat normalized() const;
    [[nodiscard]] Vec3 forward() const { return rotate({0, 0, 1}); }
    [[nodiscard]] Vec3 right() const { return rotate({1, 0, 0}); }
    [[nodiscard]] Vec3 up() const { return rotate({0, 1, 0}); }
};

/// Wraps an angle in degrees into [0, 360).
float wrapDegrees(float deg);
/// Heading of a direction about the vertical axis, degrees in [0, 360) (0 = +z, 90 = +x).
float yawOf(Vec3 dir);

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    /// From 8-bit channels, each over 255.
    static constexpr Color rgba8(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};

/// Bit for bit (-0 is not 0, a NaN equals its own bits): whether a kept value
/// still holds.
template <class T> [[nodiscard]] bool sameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

/// Shortest text that reads back as the same float ("0.1", "-2", "1e-05").
std::string formatFloat(float v);

} // namespace cw
