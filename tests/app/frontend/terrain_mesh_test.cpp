// terrain_mesh_test.cpp — grid spacing, normals, colours, dropped deep cells,
// levels of detail, edges that meet coarser neighbours, and a frame's patch list.
#include "app/frontend/terrain_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace cw::desktop {
namespace {

// Builds a square centred on the origin, so size 400 runs from -200 to 200 on both axes. Ground
// above 0 is green and the rest, 0 included, is yellow, which lets a test tell a vertex's colour
// from its height.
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

// Two waves of different length, together within 8 m of zero. The short one is what a coarse grid
// misses first, so levels differ in error.
float hills(float x, float z) { return 6 * std::sin(x * 0.05f) * std::cos(z * 0.07f) + 2 * std::sin(x * 0.31f + z * 0.17f); }

/// Calls `f(a, b, c)` for every surface triangle of every patch at `level`.
template <typename F>
void forSurface(const TerrainMesh& m, int level, F f) {
    for (const TerrainPatch& p : m.patches) {
        // The range counts places in `m.indices`, not vertices or triangles, hence the step of
        // three and the second lookup into `m.vertices`.
        const IndexRange& r = p.levels[level].surface;
        for (size_t t = r.first; t < r.first + r.count; t += 3)
            f(m.vertices[m.indices[t]], m.vertices[m.indices[t + 1]], m.vertices[m.indices[t + 2]]);
    }
}

// Sums indices, so divide by three for triangles. The patches' own ranges are counted, without any
// edges fitted to neighbours.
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
        // Each cell is two triangles, six indices. Ground at a constant height of 1 m loses no
        // cell, so the count is exact.
        EXPECT_EQ(surfaceIndices(m, 0), static_cast<size_t>(m.cells * m.cells * 6)) << c.size;
        float maxX = -1e30f, maxZ = -1e30f;
        // Looks only at each triangle's first corner, which lies on the near side of its cell. The
        // largest value is therefore one step short of the far side: a 400 m square with a step of
        // 2 would give 198, not 200.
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
    for (const TerrainVertex& v : m.vertices) {
        // A slope of 0.5 along x has the normal (-0.5, 1, 0) before scaling. Its length is the
        // root of 1.25, which makes nx about -0.447.
        EXPECT_NEAR(v.nx, -0.5f / std::sqrt(1.25f), 1e-4f);
        EXPECT_NEAR(v.nz, 0, 1e-4f);
    }
    for (int level = 0; level < kTerrainLevels; ++level)
        forSurface(m, level, [&](const TerrainVertex& a, const TerrainVertex& b, const TerrainVertex& c) {
            // The y part of this product depends on x and z alone, so the check is about winding
            // and holds for ground of any steepness.
            const Vec3 n = cross(Vec3{b.px - a.px, b.py - a.py, b.pz - a.pz}, Vec3{c.px - a.px, c.py - a.py, c.pz - a.pz});
            ASSERT_GT(n.y, 0) << "counter-clockwise seen from above, level " << level;
        });
}

TEST(DesktopTerrainMeshTest, ColoursComeFromColorAt) {
    const TerrainMesh m = buildTerrainMesh(view([](float x, float) { return x; }, 40));
    forSurface(m, 0, [&](const TerrainVertex& a, const TerrainVertex& b, const TerrainVertex& c) {
        for (const TerrainVertex* v : {&a, &b, &c}) {
            // Height equals x here, so the square has both colours. Ground at exactly 0 falls to
            // the yellow branch, as it does in `view`. Both colours have full green, so red is
            // what tells them apart there.
            if (v->py > 0) {
                EXPECT_EQ(v->r, 0);
                EXPECT_EQ(v->g, 255);
            } else {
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
    dropDeep.dropBelow = -8;
    const TerrainMesh all = buildTerrainMesh(view(island), keepAll);
    const TerrainMesh kept = buildTerrainMesh(view(island), dropDeep);
    EXPECT_GT(surfaceIndices(kept, 0), 0u);
    // The island covers about 7850 of 160000 square metres, near 5 percent, which leaves room
    // under the tenth for cells that straddle the shore.
    EXPECT_LT(surfaceIndices(kept, 0) * 10, surfaceIndices(all, 0)) << "the sea floor is most of the square";
    EXPECT_LT(kept.patches.size() * 4, all.patches.size()) << "patches of open sea are left out altogether";
    // A coarse cell stays while any ground inside it is high enough: within a cell's diagonal of the shore.
    const float reach = 50 + kept.step * static_cast<float>(1 << (kTerrainLevels - 1)) * 1.5f;
    // The factor 1.5 in `reach` is a little over the root of 2, so it covers a coarsest cell's
    // diagonal. With a step of 2 and five levels that cell is 32 m wide and the limit is 50 + 48 =
    // 98 m.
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
    ASSERT_GT(m.patches.size(), 4u);
    // A patch has one box for all its levels, so the box must hold the triangles of whichever
    // level gets drawn.
    for (const TerrainPatch& p : m.patches)
        for (const TerrainLevel& level : p.levels) {
            // A failed ASSERT inside the lambda ends only that range's check; the loops go on to
            // the next level and patch.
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
        }
}

TEST(DesktopTerrainMeshTest, CoarserLevelsHaveFewerTrianglesAndNoLessError) {
    const TerrainMesh m = buildTerrainMesh(view(hills, 256)); // whole patches at every level
    for (int level = 1; level < kTerrainLevels; ++level) {
        // One coarse cell replaces two by two finer ones. The exact factor needs a cell count that
        // divides evenly at every level, since a narrow patch at the side would round up.
        EXPECT_EQ(surfaceIndices(m, level) * 4, surfaceIndices(m, level - 1)) << "a quarter of the cells, level " << level;
        for (const TerrainPatch& p : m.patches) EXPECT_GE(p.levels[level].error, p.levels[level - 1].error);
    }
    for (const TerrainPatch& p : m.patches) {
        // Level 0 uses every sample of the grid, so it is the reference the other errors are
        // measured against and is exactly 0.
        EXPECT_EQ(p.levels[0].error, 0);
        EXPECT_GT(p.levels[kTerrainLevels - 1].error, 0.05f) << "hills are not flat";
    }
    // Flat ground of one colour loses nothing at the coarsest level.
    const TerrainMesh flat = buildTerrainMesh(view([](float, float) { return 1.0f; }, 200));
    for (const TerrainPatch& p : flat.patches) EXPECT_EQ(p.levels[kTerrainLevels - 1].error, 0);
}

TEST(DesktopTerrainMeshTest, LevelsGrowCoarserWithDistanceAndFog) {
    TerrainPatch p;
    // The expected levels below fit an error seen as error * 600 / distance pixels with 1.5
    // allowed, so a level may be used once its error is at most distance / 400. At 100 m that is
    // 0.25, which admits 0.2 but not 0.8: level 2. At 1000 m it is 2.5, still short of 3, so level
    // 3 stays.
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
    for (const Case& c : cases) EXPECT_EQ(terrainLevelFor(p, c.distance, params), c.level) << c.distance;
    params.fogStart = 50, params.fogEnd = 150;
    // Distance alone would give level 2 here, as 149 / 400 is about 0.37. The coarsest level can
    // only come from the fog, which is 99 percent of the way through its range.
    EXPECT_EQ(terrainLevelFor(p, 149, params), kTerrainLevels - 1) << "almost wholly fogged";
    // Equal start and end give a range of no width. It has to mean no fog, so 400 m gets the same
    // level 3 as in the table.
    params.fogStart = params.fogEnd = 0; // no fog at all
    EXPECT_EQ(terrainLevelFor(p, 400, params), 3);
}

TEST(DesktopTerrainMeshTest, EdgesMeetCoarserNeighboursWithoutGapsOrOverlaps) {
    // 100 cells: six whole patches and a narrow one of 4 cells along two sides.
    const TerrainMesh m = buildTerrainMesh(view(hills, 200));
    // A 200 m square has 100 cells, and 6 * 16 + 4 = 100. The remainder is what makes the narrow
    // patches this test needs.
    ASSERT_EQ(m.cells % 16, 4);
    const TerrainPatch* whole = nullptr;
    const TerrainPatch* narrow = nullptr;
    for (const TerrainPatch& p : m.patches) {
        // The last match wins, which does not matter: any full patch away from the first row and
        // column will do. The 4 by 4 one is the corner where both narrow strips meet.
        if (p.cellsX == 16 && p.cellsZ == 16 && p.gridX > 0 && p.gridZ > 0) whole = &p;
        if (p.cellsX == 4 && p.cellsZ == 4) narrow = &p;
    }
    ASSERT_TRUE(whole && narrow);
    // Doubles keep rounding out of the area sums, which are compared to one part in a million
    // below.
    auto xz = [&](uint32_t index) {
        const TerrainVertex& v = m.vertices[index];
        return std::pair{static_cast<double>(v.px), static_cast<double>(v.pz)};
    };
    // Twice the signed area in x, z; the surface winds counter-clockwise seen from above.
    auto area2 = [&](uint32_t a, uint32_t b, uint32_t c) {
        const auto [ax, az] = xz(a);
        const auto [bx, bz] = xz(b);
        const auto [cx, cz] = xz(c);
        // This is the y part of the cross product of b - a and c - a, so a positive value means
        // the triangle faces up.
        return (cx - ax) * (bz - az) - (bx - ax) * (cz - az);
    };
    std::vector<uint32_t> tris;
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    for (const TerrainPatch* p : {whole, narrow}) {
        // Sides go south, east, north, west, the order `next` uses too. South and north run along
        // x, east and west along z.
        const int n[4] = {p->cellsX, p->cellsZ, p->cellsX, p->cellsZ}; // cells along each edge
        for (int level = 0; level < kTerrainLevels; ++level) {
            // The patch's own surface at this level gives the area to match. Fitting a side to a
            // neighbour moves no outline in plan, so the area must not change.
            double fullArea = 0;
            const IndexRange& r = p->levels[level].surface;
            for (size_t t = r.first; t < r.first + r.count; t += 3)
                fullArea += area2(m.indices[t], m.indices[t + 1], m.indices[t + 2]);
            // Every edge drawn by no neighbour, by one as fine, or by a coarser one.
            const int choices[] = {-1, level, std::min(level + 1, kTerrainLevels - 1),
                                   kTerrainLevels - 1};
            // Two bits pick the choice for each side, and four choices on four sides make 256.
            // Combination 27 is 00 01 10 11 in binary, so side 0 gets the coarsest level, side 1
            // one level coarser, side 2 the same level and side 3 no neighbour.
            for (int combo = 0; combo < 256; ++combo) {
                int next[4];
                for (int e = 0; e < 4; ++e)
                    next[e] = choices[(combo >> (2 * e)) & 3];
                tris.clear();
                // The call appends to `tris`, so the list has to be cleared before each
                // combination or the triangles of earlier ones would be counted again.
                appendPatchLevel(m, *p, level, next, tris);
                ASSERT_EQ(tris.size() % 3, 0u);
                double area = 0;
                edges.clear();
                for (size_t t = 0; t < tris.size(); t += 3) {
                    const double a = area2(tris[t], tris[t + 1], tris[t + 2]);
                    ASSERT_GT(a, 0) << "faces up, level " << level << " combination " << combo;
                    area += a;
                    // Keeps the direction in which the triangle runs along each edge. Two
                    // neighbours with the same winding run along their shared edge in opposite
                    // directions.
                    for (int k = 0; k < 3; ++k)
                        edges.emplace_back(tris[t + k], tris[t + (k + 1) % 3]);
                }
                // With every triangle facing up, an overlap can only add area and a gap can only
                // take it away.
                EXPECT_NEAR(area, fullArea, 1e-6 * fullArea)
                    << "level " << level << " combination " << combo;
                // An edge inside is drawn once each way; the rest lie along the
                // patch's sides, between two samples the side's drawer keeps.
                std::sort(edges.begin(), edges.end());
                for (const auto& [u, v] : edges) {
                    // An edge that also exists the other way round lies between two triangles and
                    // is done with. The binary search relies on the sort just above.
                    if (std::binary_search(edges.begin(), edges.end(), std::pair{v, u})) continue;
                    // A patch's vertices are stored row by row from `firstVertex`, with one more
                    // per row than it has cells. In a patch 16 cells wide, local vertex 40 is
                    // column 6 of row 2, since 40 = 2 * 17 + 6.
                    const uint32_t lu = u - p->firstVertex, lv = v - p->firstVertex;
                    const auto row = static_cast<uint32_t>(p->cellsX + 1);
                    const int iu = static_cast<int>(lu % row), ju = static_cast<int>(lu / row);
                    const int iv = static_cast<int>(lv % row), jv = static_cast<int>(lv / row);
                    int side = -1, from = 0, to = 0;
                    // Both ends must lie on the same side of the patch. An unpaired edge that fits
                    // none of the four is a hole in the surface and fails the assertion below.
                    if (ju == 0 && jv == 0) side = kSouth, from = iu, to = iv;
                    if (ju == p->cellsZ && jv == p->cellsZ) side = kNorth, from = iu, to = iv;
                    if (iu == 0 && iv == 0) side = kWest, from = ju, to = jv;
                    if (iu == p->cellsX && iv == p->cellsX) side = kEast, from = ju, to = jv;
                    ASSERT_GE(side, 0) << "an open edge inside the patch, level " << level
                                       << " combination " << combo;
                    // The coarser of the two levels sets the spacing. Level 1 beside level 3 keeps
                    // every eighth sample; with no neighbour, -1 loses to the patch's own level.
                    const int step = 1 << std::max(level, next[side]);
                    const int lo = std::min(from, to), hi = std::max(from, to);
                    EXPECT_EQ(lo % step, 0)
                        << "side " << side << " level " << level << " combination " << combo;
                    // The last stretch stops at the side's end. On the 4-cell patch a step of 16
                    // gives one edge from 0 to 4.
                    EXPECT_EQ(hi, std::min(lo + step, n[side]))
                        << "side " << side << " level " << level;
                }
            }
        }
    }
}

TEST(DesktopTerrainMeshTest, AFrameDrawsPatchesInViewNearFirstMeetingTheirDrawnNeighbours) {
    const TerrainMesh m = buildTerrainMesh(view(hills, 400));
    TerrainLodParams params;
    // The eye stands 10 m inside the square's southern side and looks north to its middle, so near
    // and far patches are both in view.
    params.eye = {0, 20, -190};
    // A window 720 pixels high with the 60 degree view of `frustum`; pi / 6 is half that angle.
    // The result is about 624 pixels per radian.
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

    // Each patch's surface, its edges along coarser drawn neighbours following theirs.
    std::vector<uint32_t> expected;
    // Counts the sides that meet a coarser neighbour. At zero the comparison below would pass
    // without trying a single fitted edge.
    int met = 0;
    for (const TerrainDrawList::Entry& e : list.entries) {
        const TerrainPatch& p = m.patches[e.patch];
        // Offsets to the neighbour across each side, in the order south, east, north, west that
        // `appendPatchLevel` takes.
        const int dx[4] = {0, 1, 0, -1}, dz[4] = {-1, 0, 1, 0};
        int next[4];
        for (int edge = 0; edge < 4; ++edge) {
            const int x = p.gridX + dx[edge], z = p.gridZ + dz[edge];
            const bool inside = x >= 0 && z >= 0 && x < m.patchesAcross && z < m.patchesAcross;
            // A negative value stands for no neighbour: past the grid's end or a cell of the grid
            // without a patch. The level list is read only with a valid patch number.
            const int32_t n = inside ? m.patchAt[static_cast<size_t>(z * m.patchesAcross + x)] : -1;
            next[edge] = n >= 0 ? list.levelOf[static_cast<size_t>(n)] : -1;
            if (next[edge] > e.level) ++met;
        }
        appendPatchLevel(m, p, e.level, next, expected);
    }
    EXPECT_GT(met, 0) << "the view spans several levels";
    // The expected list is built in the order of the entries, so this pins down the order of
    // drawing as well as each patch's triangles.
    EXPECT_EQ(list.indices, expected);
    EXPECT_EQ(list.triangles * 3, static_cast<int>(list.indices.size()));

    // The same frame again reuses the list's storage.
    const uint32_t* storage = list.indices.data();
    gatherTerrain(m, frustum(params.eye, {0, 0, 0}), params, list);
    // The same address shows the buffer was emptied and refilled in place; a list built anew each
    // frame would allocate every time.
    EXPECT_EQ(list.indices.data(), storage);

    params.maxDistance = 30;
    gatherTerrain(m, frustum(params.eye, {0, 0, 0}), params, list);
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
    land.build(m, 1.2f);
    // The answer is true only when the whole rectangle is land, so one wet spot or a part past the
    // terrain makes it false. Across the shore, the corner (30, 30) is 42 m from the middle and
    // (40, 40) is 57 m, beyond the 50 m radius. The thin strip is 1 m wide, narrower than a 2 m
    // cell, and must still be found.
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
    for (const Case& c : cases) EXPECT_EQ(land.allLand(c.x0, c.z0, c.x1, c.z1), c.land) << c.what;
    // A mask that was never built has to answer as well, and false keeps the sea.
    LandMask empty;
    EXPECT_FALSE(empty.allLand(20, 20, 30, 30)) << "without terrain it is all sea";
}

TEST(DesktopTerrainMeshTest, AbsentTerrainBuildsNothing) {
    TerrainView v = view([](float, float) { return 1.0f; });
    // The two conditions are tried one at a time: first a height function without the flag, then
    // the flag without a function. Either one missing must give an empty mesh, and the second must
    // not call the empty function.
    v.present = false;
    EXPECT_TRUE(buildTerrainMesh(v).vertices.empty());
    v.present = true;
    v.heightAt = nullptr;
    EXPECT_TRUE(buildTerrainMesh(v).indices.empty());
}

} // namespace
} // namespace cw::desktop
