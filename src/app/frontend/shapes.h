// shapes.h — the unit meshes every DrawInstance is drawn from.
//
//   MeshVertex  position + normal
//   MeshData    triangle list (counter-clockwise seen from outside)
//   unitMesh    Box -0.5..0.5; Sphere radius 0.5; Cylinder, Cone and Capsule
//               height 1 and radius 0.5 along y, centred on the origin;
//               Plane 1x1 in xz facing +y; `detail` 1 and 2 give the round
//               ones fewer segments for instances drawn small
//
// All shapes fit the unit box, so an instance's scale is its size in metres.
// The capsule's end caps are half-ellipsoids a quarter high, so a capsule
// scaled (0.6, 1.8, 0.6) reads as a body of 1.8 m with rounded ends.
#pragma once

#include "engine/render_list.h"

#include <cstdint>
#include <vector>

namespace cw::desktop {

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

inline constexpr int kShapeCount = 6;
inline constexpr int kShapeDetails = 3; // 0 full; 1 and 2: round shapes with fewer and fewer segments

[[nodiscard]] MeshData unitMesh(Shape shape, int detail = 0);

} // namespace cw::desktop
