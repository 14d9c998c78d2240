// math.cpp — rotation conversions (z, then x, then y) and float formatting.
#include "engine/math.h"

#include "platform/port.h"

#include <charconv>
#include <numbers>

namespace cw {

namespace {
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
} // namespace

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 a = axis.normalized();
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    Quat qx = angleAxis(xDeg, {1, 0, 0});
    Quat qy = angleAxis(yDeg, {0, 1, 0});
    Quat qz = angleAxis(zDeg, {0, 0, 1});
    return (qy * qx * qz).normalized();
}

Quat Quat::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l <= 0) return identity();
    return {x / l, y / l, z / l, w / l};
}

Vec3 Quat::rotate(Vec3 v) const {
    // v' = v + 2w(u x v) + 2 u x (u x v), u = vector part
    Vec3 u{x, y, z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

Vec3 Quat::toEuler() const {
    // Matrix of R = Ry * Rx * Rz; m12 = -sin(x), m02/m22 give y, m10/m11 give z.
    double qx = x, qy = y, qz = z, qw = w;
    double m12 = 2.0 * (qy * qz - qw * qx);
    double sx = -m12;
    if (sx > 1) sx = 1;
    if (sx < -1) sx = -1;
    double ax = std::asin(sx);
    double ay, az;
    if (std::abs(sx) < 0.9999999) {
        double m02 = 2.0 * (qx * qz + qw * qy);
        double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
        double m10 = 2.0 * (qx * qy + qw * qz);
        double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // At the pole only y + z (or y - z) is known: put it all in y.
        double m20 = 2.0 * (qx * qz - qw * qy);
        double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
        ay = std::atan2(-m20, m00);
        az = 0;
    }
    return {wrapDegrees(float(ax * kRad2Deg)), wrapDegrees(float(ay * kRad2Deg)),
            wrapDegrees(float(az * kRad2Deg))};
}

float wrapDegrees(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

float yawOf(Vec3 dir) { return wrapDegrees(std::atan2(dir.x, dir.z) * kRad2Deg); }

std::string formatFloat(float v) {
    char buf[64];
    auto res = port::toChars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

} // namespace cw
