// terrain_mesh_test.cpp — grid spacing, normals, colours, dropped deep cells,
// levels of detail, skirts over the gaps between levels, and a frame's patch list.
#include "app/desktop/terrain_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace cw::desktop {
namespace {

// Builds terrain meshes from small height functions and checks them against values worked out from
// those same functions. Each test makes a TerrainView with view(), hands it to buildTerrainMesh
// and reads the result through the patches, whose index ranges point into shared vertex and index
// arrays. Later tests put a finished mesh to use: gatherTerrain picks a frame's patches and levels
// into a draw list, and LandMask answers whether a rectangle is wholly land. A mesh has to be
// built before either can work on it.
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

// The amplitudes add up to 8, so heights stay within -8 to 8. The second term is a short ripple,
// repeating about every 18 m, that coarse levels cannot follow.
float hills(float x, float z) { return 6 * std::sin(x * 0.05f) * std::cos(z * 0.07f) + 2 * std::sin(x * 0.31f + z * 0.17f); }

/// Calls `f(a, b, c)` for every surface triangle of every patch at `level`.
template <typename F>
void forSurface(const TerrainMesh& m, int level, F f) {
    // Ranges are half-open, first to first + count, and count indices rather than triangles. The
    // step of three therefore relies on count being a multiple of three.
    for (const TerrainPatch& p : m.patches) {
        const IndexRange& r = p.levels[level].surface;
        for (size_t t = r.first; t < r.first + r.count; t += 3)
            f(m.vertices[m.indices[t]], m.vertices[m.indices[t + 1]], m.vertices[m.indices[t + 2]]);
    }
}

// Adds up indices, not triangles: a full cell gives 6, two triangles of three.
size_t surfaceIndices(const TerrainMesh& m, int level) {
    size_t n = 0;
    for (const TerrainPatch& p : m.patches) n += p.levels[level].surface.count;
    return n;
}

/// A camera at `eye` looking at `target` with a 60 degree view of 16:9.
Frustum frustum(Vec3 eye, Vec3 target) { return Frustum(perspective(60, 16.0f / 9, 0.15f, 2000) * lookAt(eye, target)); }

TEST(DesktopTerrainMeshTest, SpacingStaysWithinOneToTwoMetres) {
    struct Case {
        float size;
    } cases[] = {{100}, {400}, {480}};
    for (const Case& c : cases) {
        const TerrainMesh m = buildTerrainMesh(view([](float, float) { return 1.0f; }, c.size));
        EXPECT_GE(m.step, 1.0f) << c.size;
        EXPECT_LE(m.step, 2.0f) << c.size;
        EXPECT_EQ(surfaceIndices(m, 0), static_cast<size_t>(m.cells * m.cells * 6)) << c.size;
        float maxX = -1e30f, maxZ = -1e30f;
        // Only the first corner of each triangle is read, so the largest value expected is one
        // step short of the far edge. For size 400 the edge lies at 200 and the expected maximum
        // is 200 - step.
        forSurface(m, 0, [&](const TerrainVertex& a, const TerrainVertex&, const TerrainVertex&) {
            maxX = std::max(maxX, a.px);
            maxZ = std::max(maxZ, a.pz);
        });
        EXPECT_NEAR(maxX, -c.size / 2 + c.size - m.step, 1e-3f) << "the grid spans the square";
        EXPECT_NEAR(maxZ, -c.size / 2 + c.size - m.step, 1e-3f);
    }
}

TEST(DesktopTerrainMeshTest, NormalsFollowTheSlopeAndTrianglesFaceUpAtEveryLevel) {
    // Rising towards +x: normals lean towards -x.
    const TerrainMesh m = buildTerrainMesh(view([](float x, float) { return 0.5f * x; }, 40));
    // A slope of 0.5 gives the normal (-0.5, 1, 0) divided by sqrt(1.25), so nx is about -0.447.
    // The loop covers the whole vertex array, so vertices on the border of the square must have
    // the slope's normal too.
    for (const TerrainVertex& v : m.vertices) {
        EXPECT_NEAR(v.nx, -0.5f / std::sqrt(1.25f), 1e-4f);
        EXPECT_NEAR(v.nz, 0, 1e-4f);
    }
    for (int level = 0; level < kTerrainLevels; ++level)
        forSurface(m, level, [&](const TerrainVertex& a, const TerrainVertex& b, const TerrainVertex& c) {
            // The cross product of two sides points up exactly when the corners run
            // counter-clockwise seen from above. ASSERT_GT leaves only the lambda, so after a
            // failure the walk goes on with the next triangle.
            const Vec3 n = cross(Vec3{b.px - a.px, b.py - a.py, b.pz - a.pz}, Vec3{c.px - a.px, c.py - a.py, c.pz - a.pz});
            ASSERT_GT(n.y, 0) << "counter-clockwise seen from above, level " << level;
        });
}

TEST(DesktopTerrainMeshTest, ColoursComeFromColorAt) {
    // The height equals x, so the square splits at x = 0 into a green half and a yellow half.
    const TerrainMesh m = buildTerrainMesh(view([](float x, float) { return x; }, 40));
    forSurface(m, 0, [&](const TerrainVertex& a, const TerrainVertex& b, const TerrainVertex& c) {
        for (const TerrainVertex* v : {&a, &b, &c}) {
            if (v->py > 0) {
                EXPECT_EQ(v->r, 0);
                EXPECT_EQ(v->g, 255);
            } else {
                // Both colours have full green, so red is the channel that tells them apart: 0
                // above zero, 255 at or below it.
                EXPECT_EQ(v->r, 255);
            }
            EXPECT_EQ(v->a, 255);
        }
    });
}

TEST(DesktopTerrainMeshTest, DeepCellsAreLeftOut) {
    // An island of radius 50 in a 400 m square of deep sea.
    auto island = [](float x, float z) { return x * x + z * z < 50 * 50 ? 5.0f : -30.0f; };
    TerrainMeshOptions keepAll;
    TerrainMeshOptions dropDeep;
    // The threshold lies between the two heights in use, 5 and -30, so the island stays and open
    // sea goes.
    dropDeep.dropBelow = -8;
    const TerrainMesh all = buildTerrainMesh(view(island), keepAll);
    const TerrainMesh kept = buildTerrainMesh(view(island), dropDeep);
    EXPECT_GT(surfaceIndices(kept, 0), 0u);
    // The island covers about 7,854 of 160,000 square metres, near a twentieth. The limit of a
    // tenth leaves room for shore cells that are kept because part of them is high.
    EXPECT_LT(surfaceIndices(kept, 0) * 10, surfaceIndices(all, 0)) << "the sea floor is most of the square";
    EXPECT_LT(kept.patches.size() * 4, all.patches.size()) << "patches of open sea are left out altogether";
    // A coarse cell stays while any ground inside it is high enough: within a cell's diagonal of the shore.
    const float reach = 50 + kept.step * static_cast<float>(1 << (kTerrainLevels - 1)) * 1.5f;
    // A coarsest cell is 2^(levels - 1) steps wide, 16 steps for five levels. Its diagonal is
    // about 1.42 widths, which the factor 1.5 in reach rounds up; the triangle's centre has to
    // fall inside that.
    forSurface(kept, kTerrainLevels - 1, [&](const TerrainVertex& a, const TerrainVertex& b, const TerrainVertex& c) {
        const float x = (a.px + b.px + c.px) / 3, z = (a.pz + b.pz + c.pz) / 3;
        ASSERT_LT(std::sqrt(x * x + z * z), reach) << "coarse cells keep to the island too";
    });
}

TEST(DesktopTerrainMeshTest, PatchesBoundTheirTrianglesAtEveryLevel) {
    TerrainMeshOptions o;
    o.patchCells = 16;
    o.dropBelow = -2; // some cells drop out, leaving ragged patches
    const TerrainMesh m = buildTerrainMesh(view(hills, 200), o);
    // Guards the loops below, which would pass without checking anything on an empty mesh.
    ASSERT_GT(m.patches.size(), 4u);
    for (const TerrainPatch& p : m.patches)
        for (const TerrainLevel& level : p.levels) {
            // Used for surfaces and skirts alike, with no tolerance. The box must reach down to
            // the skirts' lower ends, or culling by it could drop a patch whose skirt is still in
            // view.
            auto check = [&](const IndexRange& r) {
                for (size_t i = r.first; i < r.first + r.count; ++i) {
                    const TerrainVertex& v = m.vertices[m.indices[i]];
                    ASSERT_GE(v.px, p.boundsMin.x);
                    ASSERT_LE(v.px, p.boundsMax.x);
                    ASSERT_GE(v.py, p.boundsMin.y);
                    ASSERT_LE(v.py, p.boundsMax.y);
                    ASSERT_GE(v.pz, p.boundsMin.z);
                    ASSERT_LE(v.pz, p.boundsMax.z);
                }
            };
            check(level.surface);
            for (const IndexRange& s : level.skirts) check(s);
        }
}

TEST(DesktopTerrainMeshTest, CoarserLevelsHaveFewerTrianglesAndNoLessError) {
    const TerrainMesh m = buildTerrainMesh(view(hills, 256)); // whole patches at every level
    for (int level = 1; level < kTerrainLevels; ++level) {
        // Each level merges 2 by 2 cells of the one before. The exact factor of four holds only
        // while patches divide evenly and no cell is dropped.
        EXPECT_EQ(surfaceIndices(m, level) * 4, surfaceIndices(m, level - 1)) << "a quarter of the cells, level " << level;
        for (const TerrainPatch& p : m.patches) EXPECT_GE(p.levels[level].error, p.levels[level - 1].error);
    }
    for (const TerrainPatch& p : m.patches) {
        EXPECT_EQ(p.levels[0].error, 0);
        EXPECT_GT(p.levels[kTerrainLevels - 1].error, 0.05f) << "hills are not flat";
    }
    // Flat ground of one colour loses nothing at the coarsest level.
    const TerrainMesh flat = buildTerrainMesh(view([](float, float) { return 1.0f; }, 200));
    for (const TerrainPatch& p : flat.patches) EXPECT_EQ(p.levels[kTerrainLevels - 1].error, 0);
}

TEST(DesktopTerrainMeshTest, LevelsGrowCoarserWithDistanceAndFog) {
    // Made by hand without a mesh: choosing a level needs nothing from the patch here but its
    // errors.
    TerrainPatch p;
    const float errors[kTerrainLevels] = {0, 0.05f, 0.2f, 0.8f, 3};
    for (int l = 0; l < kTerrainLevels; ++l) p.levels[l].error = errors[l];
    TerrainLodParams params;
    params.pixelsPerRadian = 600;
    params.tolerancePx = 1.5f;
    params.fogStart = 1000, params.fogEnd = 2000;
    struct Case {
        float distance;
        int level;
    } cases[] = {{1, 0}, {15, 0}, {25, 1}, {100, 2}, {400, 3}, {1000, 3}, {1250, 4}};
    // An error shows as error / distance * 600 pixels and may reach 1.5, so the allowed error is
    // distance / 400. At 25 m that is 0.0625, which admits 0.05 and gives level 1; at 1000 m it is
    // 2.5, still short of 3, so level 3 stays.
    for (const Case& c : cases) EXPECT_EQ(terrainLevelFor(p, c.distance, params), c.level) << c.distance;
    params.fogStart = 50, params.fogEnd = 150;
    // Without fog, 149 m would allow an error of about 0.37 and give level 2. Being 99% of the way
    // through the fog lifts the choice to the coarsest level.
    EXPECT_EQ(terrainLevelFor(p, 149, params), kTerrainLevels - 1) << "almost wholly fogged";
    params.fogStart = params.fogEnd = 0; // no fog at all
    // Equal start and end leave no span to divide by and must count as no fog, so 400 m gives
    // level 3 as it did before.
    EXPECT_EQ(terrainLevelFor(p, 400, params), 3);
}

TEST(DesktopTerrainMeshTest, SkirtsCoverEveryGapBetweenLevels) {
    const TerrainView v = view(hills, 200);
    const TerrainMesh m = buildTerrainMesh(v);
    // The edge of a patch at `level` between samples: the line through its every 2^level-th sample.
    auto edgeHeight = [&](int from, int to, int level, int at, const std::function<float(int)>& sample) {
        const int step = 1 << level;
        // Integer division rounds down to the sample at or before `at`: 5 rows in at level 2 lies
        // between rows 4 and 8. The clamp to `to` handles a patch cut short by the grid's edge.
        const int a = from + (at - from) / step * step, b = std::min(a + step, to);
        // On the last row both ends can be the same sample, and the division below would be by
        // zero.
        if (b == a) return sample(a);
        const float t = static_cast<float>(at - a) / static_cast<float>(b - a);
        return sample(a) + (sample(b) - sample(a)) * t;
    };
    // Must come from the same default options the mesh was built with, or the columns and rows
    // below would miss the real patch edges.
    const int pc = TerrainMeshOptions{}.patchCells;
    int edges = 0;
    for (const TerrainPatch& p : m.patches) {
        // The shared edge with the eastern neighbour, at x = its first column.
        const int eastX = p.gridX + 1;
        if (eastX >= m.patchesAcross) continue;
        // patchAt is stored row by row along x and holds a negative value where no patch was kept.
        const int32_t q = m.patchAt[static_cast<size_t>(p.gridZ * m.patchesAcross + eastX)];
        if (q < 0) continue;
        const TerrainPatch& e = m.patches[static_cast<size_t>(q)];
        const int column = eastX * pc, j0 = p.gridZ * pc, j1 = std::min(j0 + pc, m.cells);
        auto sample = [&](int j) {
            return v.heightAt(v.originX + static_cast<float>(column) * m.step, v.originZ + static_cast<float>(j) * m.step);
        };
        // Any two levels may meet at an edge, so each ordered pair of different levels is tried.
        for (int a = 0; a < kTerrainLevels; ++a)
            for (int b = 0; b < kTerrainLevels; ++b) {
                if (a == b) continue;
                for (int j = j0; j <= j1; ++j) {
                    const float west = edgeHeight(j0, j1, a, j, sample), east = edgeHeight(j0, j1, b, j, sample);
                    const float gap = std::fabs(west - east);
                    // The gap opens below the higher edge, so the skirt hanging from the higher
                    // patch has to reach down to the lower one.
                    const float skirt = west > east ? p.skirtDepth : e.skirtDepth;
                    ASSERT_LE(gap, skirt) << "levels " << a << "/" << b << " at row " << j;
                }
                ++edges;
            }
    }
    EXPECT_GT(edges, 0);
}

TEST(DesktopTerrainMeshTest, AFrameDrawsPatchesInViewNearFirstWithSkirtsOnlyBetweenLevels) {
    const TerrainMesh m = buildTerrainMesh(view(hills, 400));
    TerrainLodParams params;
    params.eye = {0, 20, -190};
    // Half of the 60 degree view is pi / 6, so a 720 pixel high picture gives about 624 pixels per
    // radian at its centre.
    params.pixelsPerRadian = 720 / (2 * std::tan(3.14159265f / 6));
    params.fogStart = 90, params.fogEnd = 380;
    params.maxDistance = 380;
    TerrainDrawList list;
    gatherTerrain(m, frustum(params.eye, {0, 0, 0}), params, list);
    ASSERT_GT(list.patches, 4);
    EXPECT_LT(list.patches, static_cast<int>(m.patches.size())) << "what is behind the eye is left out";
    EXPECT_GT(list.levelCounts[0], 0) << "fine near the eye";
    EXPECT_GT(list.levelCounts[kTerrainLevels - 1] + list.levelCounts[kTerrainLevels - 2], 0) << "coarse far away";
    for (size_t i = 1; i < list.entries.size(); ++i) EXPECT_LE(list.entries[i - 1].distance, list.entries[i].distance);

    // Exactly the surfaces, and the skirts of edges whose drawn neighbour has another level.
    size_t expected = 0;
    for (const TerrainDrawList::Entry& e : list.entries) {
        const TerrainPatch& p = m.patches[e.patch];
        expected += p.levels[e.level].surface.count;
        // Edges run -z, +x, +z, -x. This order must match the index order of `skirts`, or the
        // wrong skirts would be counted.
        const int dx[4] = {0, 1, 0, -1}, dz[4] = {-1, 0, 1, 0};
        for (int edge = 0; edge < 4; ++edge) {
            const int x = p.gridX + dx[edge], z = p.gridZ + dz[edge];
            if (x < 0 || z < 0 || x >= m.patchesAcross || z >= m.patchesAcross) continue;
            const int32_t n = m.patchAt[static_cast<size_t>(z * m.patchesAcross + x)];
            // levelOf is indexed by patch and is negative for one not drawn this frame. Where
            // levels 1 and 2 meet, both entries add their own skirt, as each looks at its
            // neighbours separately.
            if (n >= 0 && list.levelOf[static_cast<size_t>(n)] >= 0 && list.levelOf[static_cast<size_t>(n)] != e.level)
                expected += p.levels[e.level].skirts[edge].count;
        }
    }
    EXPECT_EQ(list.indices.size(), expected);
    EXPECT_EQ(list.triangles * 3, static_cast<int>(list.indices.size()));

    // The same frame again reuses the list's storage.
    const uint32_t* storage = list.indices.data();
    // The list has to be emptied while keeping its capacity; a new allocation would show up as a
    // changed pointer.
    gatherTerrain(m, frustum(params.eye, {0, 0, 0}), params, list);
    EXPECT_EQ(list.indices.data(), storage);

    params.maxDistance = 30;
    gatherTerrain(m, frustum(params.eye, {0, 0, 0}), params, list);
    // The reused list still held farther patches from the last gather, and none of them may
    // remain.
    for (const TerrainDrawList::Entry& e : list.entries) EXPECT_LE(e.distance, 30);
}

TEST(DesktopTerrainMeshTest, LandMaskKnowsWhereTheGroundHidesTheSea) {
    // An island of radius 50 (3 m high) with a lake of radius 10 in its middle, in a 200 m square.
    auto island = [](float x, float z) {
        const float d = std::sqrt(x * x + z * z);
        return d < 10 ? -1.0f : d < 50 ? 3.0f : -5.0f;
    };
    const TerrainMesh m = buildTerrainMesh(view(island, 200));
    LandMask land;
    // The level 1.2 lies above the lake bed at -1 and below the island's 3 m.
    land.build(m, 1.2f);
    struct Case {
        const char* what;
        float x0, z0, x1, z1;
        bool land;
    } cases[] = {
        {"inland", 20, 20, 30, 30, true},
        {"a thin strip inland", 20, -30, 21, 30, true},
        {"over the lake", -5, -5, 5, 5, false},
        {"reaching into the lake", 5, -2, 30, 2, false},
        {"across the shore", 30, 30, 40, 40, false},
        {"open sea", 70, 70, 90, 90, false},
        {"past the square", -300, -300, -250, -250, false},
        {"partly past the square", 20, 20, 120, 30, false},
    };
    // One wet spot or one part outside the square makes the answer false. "inland" reaches 42.4 m
    // from the centre at its far corner, within the 50 m radius, while "across the shore" starts
    // there and ends at 56.6 m.
    for (const Case& c : cases) EXPECT_EQ(land.allLand(c.x0, c.z0, c.x1, c.z1), c.land) << c.what;
    LandMask empty;
    EXPECT_FALSE(empty.allLand(20, 20, 30, 30)) << "without terrain it is all sea";
}

TEST(DesktopTerrainMeshTest, AbsentTerrainBuildsNothing) {
    TerrainView v = view([](float, float) { return 1.0f; });
    v.present = false;
    EXPECT_TRUE(buildTerrainMesh(v).vertices.empty());
    v.present = true;
    // Calling an empty std::function throws, so the builder has to test for it even when the view
    // says it is present.
    v.heightAt = nullptr;
    EXPECT_TRUE(buildTerrainMesh(v).indices.empty());
}

} // namespace
} // namespace cw::desktop
