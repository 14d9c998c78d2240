// shapes_test.cpp — the unit meshes fit the unit box and face outwards, at both details.
#include "app/frontend/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace cw::desktop {
namespace {

// One row per shape, read by all three tests: `extent` by the box test, `closed` by the winding
// test and `round` by the triangle counts. A new shape needs only a row here to be checked by
// them.
struct ShapeCase {
    Shape shape;
    const char* name;
    Vec3 extent; // half size reached along each axis
    bool closed;
    bool round;  // has fewer segments at the low detail
};

// The plane has no thickness and no inside, so its y extent is 0 and `closed` is false, which
// turns the centroid check off for it.
const ShapeCase kShapes[] = {
    {Shape::Box, "box", {0.5f, 0.5f, 0.5f}, true, false},
    {Shape::Sphere, "sphere", {0.5f, 0.5f, 0.5f}, true, true},
    {Shape::Cylinder, "cylinder", {0.5f, 0.5f, 0.5f}, true, true},
    {Shape::Cone, "cone", {0.5f, 0.5f, 0.5f}, true, true},
    {Shape::Capsule, "capsule", {0.5f, 0.5f, 0.5f}, true, true},
    {Shape::Plane, "plane", {0.5f, 0, 0.5f}, false, false},
};

Vec3 pos(const MeshVertex& v) { return {v.px, v.py, v.pz}; }

/// Calls `f(case, mesh, name)` for every shape at every detail.
template <typename F>
void forEachMesh(F f) {
    // Detail 0 is the finest; higher numbers are coarser.
    for (int detail = 0; detail < kShapeDetails; ++detail)
        for (const ShapeCase& c : kShapes) f(c, unitMesh(c.shape, detail), std::string(c.name) + " detail " + std::to_string(detail));
}

TEST(DesktopShapesTest, FitTheUnitBoxAndReachIt) {
    forEachMesh([](const ShapeCase& c, const MeshData& m, const std::string& name) {
        ASSERT_FALSE(m.indices.empty()) << name;
        // Both corners start outside the half-unit box on the wrong side, so the first vertex
        // replaces them. Left untouched they would fail the extent checks below.
        Vec3 lo{1, 1, 1}, hi{-1, -1, -1};
        for (const MeshVertex& v : m.vertices) {
            lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
            hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
            EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1, 1e-4f) << name;
        }
        EXPECT_NEAR(hi.x, c.extent.x, 1e-4f) << name;
        EXPECT_NEAR(hi.y, c.extent.y, 1e-4f) << name;
        EXPECT_NEAR(hi.z, c.extent.z, 1e-3f) << name;
        // Checking the low side as well as the high one catches a mesh that has the right size but
        // sits off centre.
        EXPECT_NEAR(lo.x, -c.extent.x, 1e-3f) << name;
        EXPECT_NEAR(lo.y, -c.extent.y, 1e-4f) << name;
        EXPECT_NEAR(lo.z, -c.extent.z, 1e-3f) << name;
        for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << name;
    });
}

TEST(DesktopShapesTest, TrianglesWindCounterClockwiseSeenFromOutside) {
    forEachMesh([](const ShapeCase& c, const MeshData& m, const std::string& name) {
        ASSERT_EQ(m.indices.size() % 3, 0u) << name;
        int wrong = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                             &d = m.vertices[m.indices[t + 2]];
            // The cross product points to the side from which a, b, d run counter-clockwise, and
            // its length is twice the triangle's area.
            const Vec3 face = cross(pos(b) - pos(a), pos(d) - pos(a));
            if (face.length() < 1e-7f) continue; // the poles' degenerate slivers
            const Vec3 n = Vec3{a.nx + b.nx + d.nx, a.ny + b.ny + d.ny, a.nz + b.nz + d.nz};
            // Only the sign counts, so the summed corner normals need no scaling to unit length.
            if (dot(face, n) <= 0) ++wrong;
            // Closed shapes: the face looks away from the centre.
            const Vec3 centroid = (pos(a) + pos(b) + pos(d)) / 3;
            // The centre is the origin, so the centroid itself is the outward direction. On a
            // box's top face it has y = 0.5 and the face points to +y, giving a positive product.
            if (c.closed && dot(face, centroid) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << name;
    });
}

TEST(DesktopShapesTest, LowerDetailsHaveFewerTrianglesForTheRoundShapes) {
    for (const ShapeCase& c : kShapes)
        for (int detail = 1; detail < kShapeDetails; ++detail) {
            const size_t finer = unitMesh(c.shape, detail - 1).indices.size();
            const size_t coarser = unitMesh(c.shape, detail).indices.size();
            if (c.round) {
                // Equal counts pass, so two neighbouring details of a round shape may share one
                // mesh.
                EXPECT_LE(coarser, finer) << c.name << " detail " << detail;
            } else {
                EXPECT_EQ(coarser, finer) << c.name;
            }
        }
    // The shapes trees and rocks are made of lose most.
    for (Shape s : {Shape::Sphere, Shape::Capsule}) {
        const size_t full = unitMesh(s, 0).indices.size(), low = unitMesh(s, 1).indices.size(),
                     tiny = unitMesh(s, 2).indices.size();
        // With 960 indices at full detail, the low one may have at most 480, and the smallest must
        // then stay below 360, three quarters of that.
        EXPECT_LE(low * 2, full);
        EXPECT_LT(tiny * 4, low * 3);
    }
    EXPECT_LE(unitMesh(Shape::Cylinder, 1).indices.size() * 2, unitMesh(Shape::Cylinder, 0).indices.size());
}

} // namespace
} // namespace cw::desktop
