// terrain_mesh_test.cpp — grid spacing, normals, colours and dropped deep cells.
#include "app/desktop/terrain_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cw::desktop {
namespace {

TerrainView view(std::function<float(float, float)> height, float size = 400) {
    TerrainView v;
    v.present = true;
    v.originX = -size / 2;
    v.originZ = -size / 2;
    v.size = size;
    v.heightAt = std::move(height);
    v.colorAt = [](float, float, float h) { return h > 0 ? Color{0, 1, 0, 1} : Color{1, 1, 0, 1}; };
    return v;
}

TEST(DesktopTerrainMeshTest, SpacingStaysWithinOneToTwoMetres) {
    struct Case {
        float size;
    } cases[] = {{100}, {400}, {480}};
    for (const Case& c : cases) {
        const TerrainMesh m = buildTerrainMesh(view([](float, float) { return 1.0f; }, c.size));
        EXPECT_GE(m.step, 1.0f) << c.size;
        EXPECT_LE(m.step, 2.0f) << c.size;
        EXPECT_EQ(m.vertices.size(), static_cast<size_t>((m.cells + 1) * (m.cells + 1))) << c.size;
        EXPECT_EQ(m.indices.size(), static_cast<size_t>(m.cells * m.cells * 6)) << c.size;
        EXPECT_FLOAT_EQ(m.vertices.back().px, -c.size / 2 + c.size) << "the grid spans the square";
    }
}

TEST(DesktopTerrainMeshTest, NormalsFollowTheSlopeAndTrianglesFaceUp) {
    // Rising towards +x: normals lean towards -x.
    const TerrainMesh m = buildTerrainMesh(view([](float x, float) { return 0.5f * x; }, 40));
    for (const TerrainVertex& v : m.vertices) {
        EXPECT_NEAR(v.nx, -0.5f / std::sqrt(1.25f), 1e-4f);
        EXPECT_NEAR(v.nz, 0, 1e-4f);
    }
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const TerrainVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                            &c = m.vertices[m.indices[t + 2]];
        const Vec3 n = cross(Vec3{b.px - a.px, b.py - a.py, b.pz - a.pz}, Vec3{c.px - a.px, c.py - a.py, c.pz - a.pz});
        ASSERT_GT(n.y, 0) << "counter-clockwise seen from above";
    }
}

TEST(DesktopTerrainMeshTest, ColoursComeFromColorAt) {
    const TerrainMesh m = buildTerrainMesh(view([](float x, float) { return x; }, 40));
    for (const TerrainVertex& v : m.vertices) {
        if (v.py > 0) {
            EXPECT_EQ(v.r, 0);
            EXPECT_EQ(v.g, 255);
        } else {
            EXPECT_EQ(v.r, 255);
        }
        EXPECT_EQ(v.a, 255);
    }
}

TEST(DesktopTerrainMeshTest, DeepCellsAreLeftOut) {
    // An island of radius 50 in a 400 m square of deep sea.
    auto island = [](float x, float z) { return x * x + z * z < 50 * 50 ? 5.0f : -30.0f; };
    TerrainMeshOptions keepAll;
    TerrainMeshOptions dropDeep;
    dropDeep.dropBelow = -8;
    const size_t all = buildTerrainMesh(view(island), keepAll).indices.size();
    const size_t kept = buildTerrainMesh(view(island), dropDeep).indices.size();
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept * 10, all) << "the sea floor is most of the square";
}

TEST(DesktopTerrainMeshTest, ChunksPartitionTheTrianglesAndBoundThem) {
    auto hills = [](float x, float z) { return 3 * std::sin(x * 0.05f) * std::cos(z * 0.07f); };
    TerrainMeshOptions o;
    o.chunkCells = 16;
    o.dropBelow = -2; // some cells drop out, leaving ragged chunks
    const TerrainMesh m = buildTerrainMesh(view(hills, 200), o);
    ASSERT_GT(m.chunks.size(), 4u);
    size_t next = 0;
    for (const TerrainChunk& c : m.chunks) {
        EXPECT_EQ(c.firstIndex, next) << "chunks follow each other with no gap";
        next = c.firstIndex + c.indexCount;
        for (size_t i = c.firstIndex; i < next; ++i) {
            const TerrainVertex& v = m.vertices[m.indices[i]];
            ASSERT_GE(v.px, c.boundsMin.x);
            ASSERT_LE(v.px, c.boundsMax.x);
            ASSERT_GE(v.py, c.boundsMin.y);
            ASSERT_LE(v.py, c.boundsMax.y);
            ASSERT_GE(v.pz, c.boundsMin.z);
            ASSERT_LE(v.pz, c.boundsMax.z);
        }
    }
    EXPECT_EQ(next, m.indices.size());
}

TEST(DesktopTerrainMeshTest, AbsentTerrainBuildsNothing) {
    TerrainView v = view([](float, float) { return 1.0f; });
    v.present = false;
    EXPECT_TRUE(buildTerrainMesh(v).vertices.empty());
    v.present = true;
    v.heightAt = nullptr;
    EXPECT_TRUE(buildTerrainMesh(v).indices.empty());
}

} // namespace
} // namespace cw::desktop
