// matrix.h — the 4x4 matrices the renderer builds its camera from.
//
//   Mat4         column-major 4x4 (OpenGL layout, as DrawInstance::model)
//   perspective  projection to GL clip space (z in -1..1)
//   cameraBasis  forward, right and up of a camera looking at a target
//   lookAt       view matrix from eye and target
//
// The engine's world is left-handed (x right, y up, z forward: facing +z, +x
// is on the right). The view matrix keeps that on screen, which mirrors it
// against GL's right-handed eye space, so the renderer treats clockwise
// screen triangles as front faces.
//   transform    point through a matrix with the perspective divide
//   Frustum      the six planes of a view-projection, for culling spheres
#pragma once

#include "engine/math.h"

#include <cmath>

namespace cw::desktop {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int col) { return m[col * 4 + row]; }
    [[nodiscard]] float at(int row, int col) const { return m[col * 4 + row]; }
};

inline Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

inline Mat4 perspective(float fovYDeg, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(radians(fovYDeg * 0.5f));
    Mat4 r;
    r.m[0] = f / aspect;
    r.m[5] = f;
    r.m[10] = (zFar + zNear) / (zNear - zFar);
    r.m[11] = -1;
    r.m[14] = 2 * zFar * zNear / (zNear - zFar);
    r.m[15] = 0;
    return r;
}

/// Camera basis of a look from `eye` at `target`: forward, right, up (unit).
struct CameraBasis {
    Vec3 forward, right, up;
};

inline CameraBasis cameraBasis(Vec3 eye, Vec3 target) {
    Vec3 f = (target - eye).normalized();
    if (f.lengthSq() == 0) f = {0, 0, 1};
    Vec3 up{0, 1, 0};
    // Looking straight up or down: any horizontal up vector will do.
    if (std::fabs(dot(f, up)) > 0.9999f) up = {0, 0, 1};
    Vec3 r = cross(up, f).normalized();
    Vec3 u = cross(f, r);
    return {f, r, u};
}

inline Mat4 lookAt(Vec3 eye, Vec3 target) {
    const CameraBasis b = cameraBasis(eye, target);
    Mat4 v;
    v.at(0, 0) = b.right.x, v.at(0, 1) = b.right.y, v.at(0, 2) = b.right.z;
    v.at(1, 0) = b.up.x, v.at(1, 1) = b.up.y, v.at(1, 2) = b.up.z;
    v.at(2, 0) = -b.forward.x, v.at(2, 1) = -b.forward.y, v.at(2, 2) = -b.forward.z;
    v.at(0, 3) = -dot(b.right, eye);
    v.at(1, 3) = -dot(b.up, eye);
    v.at(2, 3) = dot(b.forward, eye);
    return v;
}

/// `p` through `m`, divided by w: world to normalised device coordinates.
inline Vec3 transform(const Mat4& m, Vec3 p) {
    float x = m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3);
    float y = m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3);
    float z = m.at(2, 0) * p.x + m.at(2, 1) * p.y + m.at(2, 2) * p.z + m.at(2, 3);
    float w = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
    return w != 0 ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
}

/// The view volume of a view-projection matrix as six inward-facing planes.
struct Frustum {
    float planes[6][4];

    explicit Frustum(const Mat4& vp) {
        // Each plane is the last row of the matrix plus or minus one of the others.
        for (int i = 0; i < 3; ++i)
            for (int sign = 0; sign < 2; ++sign) {
                float* p = planes[i * 2 + sign];
                const float s = sign == 0 ? 1.0f : -1.0f;
                for (int c = 0; c < 4; ++c) p[c] = vp.at(3, c) + s * vp.at(i, c);
                const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                if (len > 0)
                    for (float& v : planes[i * 2 + sign]) v /= len;
            }
    }

    /// False only when the sphere lies wholly outside.
    [[nodiscard]] bool intersects(Vec3 centre, float radius) const {
        for (const auto& p : planes)
            if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
        return true;
    }
};

} // namespace cw::desktop
