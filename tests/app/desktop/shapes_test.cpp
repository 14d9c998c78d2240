// shapes_test.cpp — the unit meshes fit the unit box and face outwards.
#include "app/desktop/shapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cw::desktop {
namespace {

struct ShapeCase {
    Shape shape;
    const char* name;
    // The plane has no thickness, hence its 0 in y.
    Vec3 extent; // half size reached along each axis
    // False for the plane: its triangles lie in y = 0 through the centre, so the facing-away test
    // would give 0 and count them as wrong.
    bool closed;
};

const ShapeCase kShapes[] = {
    {Shape::Box, "box", {0.5f, 0.5f, 0.5f}, true},
    {Shape::Sphere, "sphere", {0.5f, 0.5f, 0.5f}, true},
    {Shape::Cylinder, "cylinder", {0.5f, 0.5f, 0.5f}, true},
    {Shape::Cone, "cone", {0.5f, 0.5f, 0.5f}, true},
    {Shape::Capsule, "capsule", {0.5f, 0.5f, 0.5f}, true},
    {Shape::Plane, "plane", {0.5f, 0, 0.5f}, false},
};

Vec3 pos(const MeshVertex& v) { return {v.px, v.py, v.pz}; }

TEST(DesktopShapesTest, FitTheUnitBoxAndReachIt) {
    for (const ShapeCase& c : kShapes) {
        const MeshData m = unitMesh(c.shape);
        // An empty mesh would pass the index and winding loops without checking anything.
        ASSERT_FALSE(m.indices.empty()) << c.name;
        // The bounds start inside out, beyond the half-unit box, so the first vertex replaces
        // both.
        Vec3 lo{1, 1, 1}, hi{-1, -1, -1};
        for (const MeshVertex& v : m.vertices) {
            lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
            hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
            EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1, 1e-4f) << c.name;
        }
        EXPECT_NEAR(hi.x, c.extent.x, 1e-4f) << c.name;
        EXPECT_NEAR(hi.y, c.extent.y, 1e-4f) << c.name;
        EXPECT_NEAR(hi.z, c.extent.z, 1e-3f) << c.name;
        EXPECT_NEAR(lo.x, -c.extent.x, 1e-3f) << c.name;
        EXPECT_NEAR(lo.y, -c.extent.y, 1e-4f) << c.name;
        EXPECT_NEAR(lo.z, -c.extent.z, 1e-3f) << c.name;
        for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << c.name;
    }
}

TEST(DesktopShapesTest, TrianglesWindCounterClockwiseSeenFromOutside) {
    for (const ShapeCase& c : kShapes) {
        const MeshData m = unitMesh(c.shape);
        // The loop below reads three indices at a time; a leftover one or two would run past the
        // end.
        ASSERT_EQ(m.indices.size() % 3, 0u) << c.name;
        int wrong = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                             &d = m.vertices[m.indices[t + 2]];
            // For a = (0,0,0), b = (1,0,0), d = (0,1,0) this gives (0,0,1), towards a viewer who
            // sees them counter-clockwise. Its length is twice the triangle's area, so a sliver
            // gives almost zero and no usable direction.
            const Vec3 face = cross(pos(b) - pos(a), pos(d) - pos(a));
            if (face.length() < 1e-7f) continue; // the poles' degenerate slivers
            // The sum is not normalised, since only the sign of the dot product counts.
            const Vec3 n = Vec3{a.nx + b.nx + d.nx, a.ny + b.ny + d.ny, a.nz + b.nz + d.nz};
            if (dot(face, n) <= 0) ++wrong;
            // Closed shapes: the face looks away from the centre.
            const Vec3 centroid = (pos(a) + pos(b) + pos(d)) / 3;
            // The shapes are centred on the origin, so the centroid itself points outwards. This
            // catches a face whose winding and normals are both reversed, which would agree with
            // each other above.
            if (c.closed && dot(face, centroid) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

} // namespace
} // namespace cw::desktop
