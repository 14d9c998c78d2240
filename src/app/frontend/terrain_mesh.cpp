// terrain_mesh.cpp — sampling the terrain into patches with smooth normals,
// their coarser levels, edges that meet coarser neighbours, and picking the
// levels for a frame.
#include "app/frontend/terrain_mesh.h"

#include <algorithm>
#include <cmath>

namespace cw::desktop {

namespace {

// Clamping first keeps out-of-range colours from wrapping round in the byte. Halves round up, so
// 0.5 becomes 127.5 and then 128.
uint8_t toByte(float c) {
    return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

/// The whole square sampled once: heights (with a ring beyond for normals), colours.
struct Samples {
    // Always the cell count plus one, since both ends of each side are sampled.
    int n = 0; // samples along a side
    // n + 2: one extra row or column on each side, so 320 cells give n = 321 and m = 323.
    int m = 0; // with the ring
    std::vector<float> h;
    std::vector<Color> c;
    // Takes i and j from -1 to n; the + 1 shifts the ring's -1 to index 0.
    float at(int i, int j) const { return h[static_cast<size_t>((j + 1) * m + (i + 1))]; }
    // Colours have no ring, so i and j must stay within 0 to n - 1 here.
    const Color& colour(int i, int j) const { return c[static_cast<size_t>(j * n + i)]; }
};

/// Sample positions of a patch edge at a step: every `step`-th one, the far end always.
void stepsAlong(int from, int to, int step, std::vector<int>& out) {
    out.clear();
    // Stopping short of `to` keeps the end from being listed twice. From 0 to 10 by 4 gives 0, 4,
    // 8, 10, so the last cell may be narrower than the step.
    for (int i = from; i < to; i += step) out.push_back(i);
    out.push_back(to);
}

/// Height or colour channel of the coarse cell (x0..x1, z0..z1) at (i, j),
/// split along the same diagonal as the triangles (a to d).
template <typename F>
float interpolate(int x0, int x1, int z0, int z1, int i, int j, F value) {
    // u and v run from 0 to 1 across the cell; a cell without width or depth gives 0 instead of a
    // division by zero.
    const float u = x1 > x0 ? static_cast<float>(i - x0) / static_cast<float>(x1 - x0) : 0.0f;
    const float v = z1 > z0 ? static_cast<float>(j - z0) / static_cast<float>(z1 - z0) : 0.0f;
    const float a = value(x0, z0), b = value(x1, z0), c = value(x0, z1), d = value(x1, z1);
    // Both formulas give a + (d - a) * u where u equals v, so the surface is continuous across the
    // diagonal. The split has to match the triangles buildTerrainMesh emits, or the measured
    // errors would describe a different surface.
    if (v >= u) return a + (d - c) * u + (c - a) * v; // triangle a, c, d
    return a + (b - a) * u + (d - b) * v;              // triangle a, d, b
}

// Working data for one patch, filled by analysePatch and read when the triangles are emitted. The
// bounds are sample indices with both ends included, so neighbouring patches share the samples on
// their common edge.
struct PatchGrid {
    int i0, i1, j0, j1;
    std::vector<int> xs[kTerrainLevels], zs[kTerrainLevels];
    std::vector<uint8_t> kept[kTerrainLevels]; // per coarse cell, row by row
    float errors[kTerrainLevels] = {};
    // True when the finest level keeps at least one cell.
    bool any = false;
};

// Works out, for each level, which samples bound its cells, which cells are kept and how far the
// level strays from the full sampling. Expects i0 to j1 to be set already.
void analysePatch(PatchGrid& p, const Samples& s, const TerrainMeshOptions& o) {
    for (int l = 0; l < kTerrainLevels; ++l) {
        const int step = 1 << l;
        stepsAlong(p.i0, p.i1, step, p.xs[l]);
        stepsAlong(p.j0, p.j1, step, p.zs[l]);
        const auto& xs = p.xs[l];
        const auto& zs = p.zs[l];
        const size_t cw = xs.size() - 1, ch = zs.size() - 1;
        p.kept[l].assign(cw * ch, 0);
        float geo = 0, col = 0;
        for (size_t q = 0; q < ch; ++q)
            for (size_t k = 0; k < cw; ++k) {
                const int x0 = xs[k], x1 = xs[k + 1], z0 = zs[q], z1 = zs[q + 1];
                // The maximum covers every fine sample in the cell, not just its corners. A coarse
                // cell is thus kept whenever a fine cell inside it is, and land between the
                // corners can't vanish at a distance.
                float hi = -1e30f;
                for (int j = z0; j <= z1; ++j)
                    for (int i = x0; i <= x1; ++i) hi = std::max(hi, s.at(i, j));
                if (hi < o.dropBelow) continue;
                p.kept[l][q * cw + k] = 1;
                // At level 0 a cell has no samples besides its corners, so its error is zero.
                if (l == 0) continue;
                for (int j = z0; j <= z1; ++j)
                    for (int i = x0; i <= x1; ++i) {
                        // The error is the vertical gap between the flat coarse triangle and the
                        // real sample, and the largest gap in the patch counts.
                        const float h = interpolate(x0, x1, z0, z1, i, j, [&](int a, int b) { return s.at(a, b); });
                        geo = std::max(geo, std::fabs(h - s.at(i, j)));
                        const Color& c = s.colour(i, j);
                        const float r = interpolate(x0, x1, z0, z1, i, j, [&](int a, int b) { return s.colour(a, b).r; });
                        const float g = interpolate(x0, x1, z0, z1, i, j, [&](int a, int b) { return s.colour(a, b).g; });
                        const float bl = interpolate(x0, x1, z0, z1, i, j, [&](int a, int b) { return s.colour(a, b).b; });
                        // The worst single channel counts, not the sum of the three.
                        col = std::max({col, std::fabs(r - c.r), std::fabs(g - c.g), std::fabs(bl - c.b)});
                    }
            }
        // Checking the finest level is enough: a coarse cell is kept only if some sample reaches
        // dropBelow, and that sample also belongs to a fine cell.
        if (l == 0) p.any = std::find(p.kept[0].begin(), p.kept[0].end(), 1) != p.kept[0].end();
        // A coarser level is never taken as better than a finer one.
        p.errors[l] = std::max(l > 0 ? p.errors[l - 1] : 0.0f, geo + col * o.colourMetres);
    }
}

} // namespace

// Samples the square once, analyses every patch at every level, then writes vertices and index
// ranges for the patches that keep any cell. All levels of a patch index the same full-resolution
// vertices, so coarser levels add only indices.
TerrainMesh buildTerrainMesh(const TerrainView& view, const TerrainMeshOptions& options) {
    TerrainMesh mesh;
    // The mesh returned here has zero cells and no patches, which LandMask and gatherTerrain both
    // handle as nothing there.
    if (!view.present || !view.heightAt || view.size <= 0) return mesh;
    int cells = static_cast<int>(std::ceil(view.size / std::max(options.spacing, 0.01f)));
    cells = std::clamp(cells, 1, std::max(options.maxCells, 1));
    // The step is recomputed so the cells fill the square exactly. A 1000 m side at 2 m spacing
    // wants 500 cells; capped at 320, the step becomes 3.125 m.
    const float step = view.size / static_cast<float>(cells);
    mesh.cells = cells;
    mesh.step = step;
    mesh.originX = view.originX;
    mesh.originZ = view.originZ;

    // One ring of samples beyond the square so edge normals match the inside.
    Samples s;
    s.n = cells + 1;
    s.m = s.n + 2;
    s.h.resize(static_cast<size_t>(s.m) * static_cast<size_t>(s.m));
    // Indices here include the ring, hence the i - 1 and j - 1: heightAt is also called one step
    // outside the square.
    for (int j = 0; j < s.m; ++j)
        for (int i = 0; i < s.m; ++i)
            s.h[static_cast<size_t>(j * s.m + i)] = view.heightAt(view.originX + static_cast<float>(i - 1) * step,
                                                                 view.originZ + static_cast<float>(j - 1) * step);
    s.c.resize(static_cast<size_t>(s.n) * static_cast<size_t>(s.n));
    for (int j = 0; j < s.n; ++j)
        for (int i = 0; i < s.n; ++i) {
            const float x = view.originX + static_cast<float>(i) * step, z = view.originZ + static_cast<float>(j) * step;
            s.c[static_cast<size_t>(j * s.n + i)] = view.colorAt ? view.colorAt(x, z, s.at(i, j)) : Color{0.4f, 0.6f, 0.3f, 1};
        }
    // A copy without the ring, which LandMask::build reads later.
    mesh.heights.resize(s.c.size());
    for (int j = 0; j < s.n; ++j)
        for (int i = 0; i < s.n; ++i) mesh.heights[static_cast<size_t>(j * s.n + i)] = s.at(i, j);
    auto vertexAt = [&](int i, int j) {
        const float y = s.at(i, j);
        // The slope is taken from the samples on either side, two steps apart. Ground rising 1 m
        // per 2 m step along x gives (-2, 4, 0) before normalising. On the border this reads the
        // ring.
        const Vec3 normal = Vec3{s.at(i - 1, j) - s.at(i + 1, j), 2 * step, s.at(i, j - 1) - s.at(i, j + 1)}.normalized();
        const Color& c = s.colour(i, j);
        TerrainVertex v{};
        v.px = view.originX + static_cast<float>(i) * step;
        v.py = y;
        v.pz = view.originZ + static_cast<float>(j) * step;
        v.nx = normal.x, v.ny = normal.y, v.nz = normal.z;
        v.r = toByte(c.r), v.g = toByte(c.g), v.b = toByte(c.b), v.a = 255;
        return v;
    };

    const int pc = std::max(options.patchCells, 1);
    // Rounds up so leftover cells get a patch of their own: 330 cells in patches of 16 make 21
    // across, the last one 10 cells wide.
    const int across = (cells + pc - 1) / pc;
    std::vector<PatchGrid> grids(static_cast<size_t>(across) * static_cast<size_t>(across));
    for (int pj = 0; pj < across; ++pj)
        for (int pi = 0; pi < across; ++pi) {
            PatchGrid& g = grids[static_cast<size_t>(pj * across + pi)];
            g.i0 = pi * pc, g.i1 = std::min(g.i0 + pc, cells);
            g.j0 = pj * pc, g.j1 = std::min(g.j0 + pc, cells);
            analysePatch(g, s, options);
        }

    mesh.patchesAcross = across;
    mesh.patchAt.assign(grids.size(), -1);
    for (int pj = 0; pj < across; ++pj)
        for (int pi = 0; pi < across; ++pi) {
            const PatchGrid& g = grids[static_cast<size_t>(pj * across + pi)];
            if (!g.any) continue;
            TerrainPatch patch;
            const int pw = g.i1 - g.i0, ph = g.j1 - g.j0;
            // Each patch stores its own copy of its edge samples. Neighbours compute them from the
            // same data, so the copies coincide.
            const auto base = static_cast<uint32_t>(mesh.vertices.size());
            patch.firstVertex = base;
            patch.cellsX = pw;
            patch.cellsZ = ph;
            // Inverted bounds, so the first vertex replaces them. Samples of dropped cells are
            // included too.
            patch.boundsMin = {1e30f, 1e30f, 1e30f};
            patch.boundsMax = {-1e30f, -1e30f, -1e30f};
            for (int j = g.j0; j <= g.j1; ++j)
                for (int i = g.i0; i <= g.i1; ++i) {
                    const TerrainVertex v = vertexAt(i, j);
                    mesh.vertices.push_back(v);
                    patch.boundsMin = {std::min(patch.boundsMin.x, v.px),
                                       std::min(patch.boundsMin.y, v.py),
                                       std::min(patch.boundsMin.z, v.pz)};
                    patch.boundsMax = {std::max(patch.boundsMax.x, v.px), std::max(patch.boundsMax.y, v.py),
                                       std::max(patch.boundsMax.z, v.pz)};
                }
            // Turns grid-wide sample coordinates into an index in the mesh's vertices; it relies
            // on the row-by-row order in which they were just pushed.
            auto surface = [&](int i, int j) {
                return base + static_cast<uint32_t>((j - g.j0) * (pw + 1) + (i - g.i0));
            };
            for (int l = 0; l < kTerrainLevels; ++l) {
                TerrainLevel& level = patch.levels[l];
                level.error = g.errors[l];
                const auto& xs = g.xs[l];
                const auto& zs = g.zs[l];
                const size_t cw = xs.size() - 1, ch = zs.size() - 1;
                auto kept = [&](size_t k, size_t q) { return g.kept[l][q * cw + k] != 0; };
                level.surface.first = mesh.indices.size();
                for (size_t q = 0; q < ch; ++q)
                    for (size_t k = 0; k < cw; ++k) {
                        if (!kept(k, q)) continue;
                        const uint32_t a = surface(xs[k], zs[q]), b = surface(xs[k + 1], zs[q]);
                        const uint32_t c = surface(xs[k], zs[q + 1]), d = surface(xs[k + 1], zs[q + 1]);
                        // Counter-clockwise seen from above (+y): a (x,z), c (x,z+1), d, b.
                        mesh.indices.insert(mesh.indices.end(), {a, c, d, a, d, b});
                    }
                level.surface.count = mesh.indices.size() - level.surface.first;
            }
            patch.gridX = pi;
            patch.gridZ = pj;
            // Must be recorded before the push, while the size is still the index this patch will
            // get.
            mesh.patchAt[static_cast<size_t>(pj * across + pi)] = static_cast<int32_t>(mesh.patches.size());
            mesh.patches.push_back(patch);
        }
    return mesh;
}

namespace {

/// The sample at `t` (0..n along an edge) moved onto the nearest one kept
/// by a level that keeps every `step`-th and the last; halfway goes back.
int snapAlong(int t, int step, int n) {
    // With step 4 on an edge of 16, sample 2 goes to 0 and 3 goes to 4. On an edge of 10, hi is
    // cut to 10, so 9 is halfway between 8 and 10 and goes to 8. Both ends map to themselves.
    const int lo = t / step * step, hi = std::min(lo + step, n);
    return t - lo <= hi - t ? lo : hi;
}

} // namespace

void appendPatchLevel(const TerrainMesh& mesh, const TerrainPatch& patch, int level,
                      const int neighbourLevels[4], std::vector<uint32_t>& out) {
    const IndexRange& r = patch.levels[level].surface;
    // The step each edge keeps where its neighbour is coarser (a finer one meets this one).
    int keep[4];
    bool coarser = false;
    for (int e = 0; e < 4; ++e) {
        // Zero means the edge stays as it is, which covers equal, finer and undrawn (-1)
        // neighbours. A neighbour at level 3 gives 8.
        keep[e] = neighbourLevels[e] > level ? 1 << neighbourLevels[e] : 0;
        coarser = coarser || keep[e] > 0;
    }
    const auto first = mesh.indices.begin() + static_cast<std::ptrdiff_t>(r.first);
    // Without a coarser neighbour the stored range is copied unchanged.
    if (!coarser) {
        out.insert(out.end(), first, first + static_cast<std::ptrdiff_t>(r.count));
        return;
    }
    const auto row = static_cast<uint32_t>(patch.cellsX + 1);
    // Recovers the sample's row and column from its vertex index, moves it if it lies on an edge
    // with a coarser neighbour, and converts back. Interior samples come out unchanged.
    auto onEdges = [&](uint32_t index) {
        const uint32_t local = index - patch.firstVertex;
        int i = static_cast<int>(local % row), j = static_cast<int>(local / row);
        // Every level keeps the corners: a sample moved along one edge stays off the others.
        if (j == 0 && keep[kSouth])
            i = snapAlong(i, keep[kSouth], patch.cellsX);
        else if (j == patch.cellsZ && keep[kNorth])
            i = snapAlong(i, keep[kNorth], patch.cellsX);
        // i may just have been moved to a corner, but j is then 0 or cellsZ, which snapAlong
        // leaves alone.
        if (i == 0 && keep[kWest])
            j = snapAlong(j, keep[kWest], patch.cellsZ);
        else if (i == patch.cellsX && keep[kEast])
            j = snapAlong(j, keep[kEast], patch.cellsZ);
        return patch.firstVertex + static_cast<uint32_t>(j) * row + static_cast<uint32_t>(i);
    };
    for (size_t t = 0; t < r.count; t += 3) {
        const uint32_t a = onEdges(first[static_cast<std::ptrdiff_t>(t)]);
        const uint32_t b = onEdges(first[static_cast<std::ptrdiff_t>(t + 1)]);
        const uint32_t c = onEdges(first[static_cast<std::ptrdiff_t>(t + 2)]);
        if (a == b || b == c || a == c) continue; // squeezed flat along the edge
        out.insert(out.end(), {a, b, c});
    }
}

// Each table entry holds the number of water cells below and to the left of its grid corner in
// index terms, so row 0 and column 0 stay zero.
void LandMask::build(const TerrainMesh& mesh, float landAbove) {
    cells_ = mesh.heights.empty() ? 0 : mesh.cells;
    originX_ = mesh.originX, originZ_ = mesh.originZ, step_ = mesh.step;
    const auto side = static_cast<size_t>(cells_ + 1);
    water_.assign(side * side, 0);
    for (int j = 0; j < cells_; ++j)
        for (int i = 0; i < cells_; ++i) {
            auto h = [&](int a, int b) { return mesh.heights[static_cast<size_t>(b) * side + static_cast<size_t>(a)]; };
            const bool land = std::min({h(i, j), h(i + 1, j), h(i, j + 1), h(i + 1, j + 1)}) > landAbove;
            const size_t at = static_cast<size_t>(j + 1) * side + static_cast<size_t>(i + 1);
            // Left and upper sums both contain the diagonal block, so it is subtracted once. In a
            // 2 x 2 grid with only cell (0, 0) water, the last entry is 0 + 1 + 1 - 1 = 1.
            water_[at] = (land ? 0u : 1u) + water_[at - 1] + water_[at - side] - water_[at - side - 1];
        }
}

bool LandMask::allLand(float x0, float z0, float x1, float z1) const {
    if (cells_ == 0) return false;
    // Rounds outwards to whole cells, so a partly covered cell counts in full. With origin 0 and
    // step 2, x from 3 to 5 covers cells 1 and 2.
    const float fi0 = std::floor((x0 - originX_) / step_), fj0 = std::floor((z0 - originZ_) / step_);
    const float fi1 = std::ceil((x1 - originX_) / step_), fj1 = std::ceil((z1 - originZ_) / step_);
    const auto limit = static_cast<float>(cells_);
    // Tested while still floats, because converting a negative float to size_t is undefined.
    if (fi0 < 0 || fj0 < 0 || fi1 > limit || fj1 > limit) return false;
    const auto side = static_cast<size_t>(cells_ + 1);
    const auto i0 = static_cast<size_t>(fi0), j0 = static_cast<size_t>(fj0);
    const auto i1 = static_cast<size_t>(fi1), j1 = static_cast<size_t>(fj1);
    // Intermediate results may wrap below zero, but unsigned arithmetic brings the final count out
    // right.
    const uint32_t water = water_[j1 * side + i1] - water_[j0 * side + i1] - water_[j1 * side + i0] + water_[j0 * side + i0];
    return water == 0;
}

float distanceToBounds(const TerrainPatch& patch, Vec3 p) {
    // Clamping each coordinate to the box gives its nearest point, or p itself when p is inside.
    const Vec3 q{std::clamp(p.x, patch.boundsMin.x, patch.boundsMax.x), std::clamp(p.y, patch.boundsMin.y, patch.boundsMax.y),
                 std::clamp(p.z, patch.boundsMin.z, patch.boundsMax.z)};
    return distance(p, q);
}

int terrainLevelFor(const TerrainPatch& patch, float dist, const TerrainLodParams& params) {
    // Converts the pixel tolerance to metres at this distance: 1.5 px at 200 m with 600 pixels per
    // radian allows 0.5 m. The lower limits avoid a zero tolerance up close and a division by
    // zero.
    float allowed = params.tolerancePx * std::max(dist, 0.5f) / std::max(params.pixelsPerRadian, 1.0f);
    // Fogged ground shows less of its shape and colour, all of it at the fog's end.
    if (params.fogEnd > params.fogStart) {
        const float fog = std::clamp((dist - params.fogStart) / (params.fogEnd - params.fogStart), 0.0f, 1.0f);
        // With fog from 80 to 350, 200 m gives a fog of about 0.44, raising 0.5 m to 0.9 m. The
        // floor of 1e-3 limits the gain to a thousandfold.
        allowed /= std::max(1 - fog, 1e-3f);
    }
    // Searches from the coarsest down, so perfectly flat, evenly coloured ground uses the coarsest
    // level even at the eye. Level 0 needs no test, being the fallback.
    for (int l = kTerrainLevels - 1; l > 0; --l)
        if (patch.levels[l].error <= allowed) return l;
    return 0;
}

// Works in two passes: the first settles the level of each visible patch, the second emits
// triangles. They can't be merged, since stitching an edge needs the neighbour's final level.
void gatherTerrain(const TerrainMesh& mesh, const Frustum& frustum, const TerrainLodParams& params, TerrainDrawList& out) {
    out.indices.clear();
    out.entries.clear();
    out.patches = out.triangles = 0;
    std::fill(std::begin(out.levelCounts), std::end(out.levelCounts), 0);
    // Resets every patch to undrawn, so no level from the previous frame reaches the neighbour
    // lookup.
    out.levelOf.assign(mesh.patches.size(), -1);
    for (size_t i = 0; i < mesh.patches.size(); ++i) {
        const TerrainPatch& p = mesh.patches[i];
        // The frustum test uses the sphere round the bounding box, which may let through a patch
        // whose box is just outside.
        const Vec3 centre = (p.boundsMin + p.boundsMax) * 0.5f;
        const float radius = (p.boundsMax - p.boundsMin).length() * 0.5f;
        if (!frustum.intersects(centre, radius)) continue;
        const float d = distanceToBounds(p, params.eye);
        if (d > params.maxDistance) continue;
        const int level = terrainLevelFor(p, d, params);
        out.entries.push_back({d, static_cast<uint32_t>(i), level});
        out.levelOf[i] = static_cast<int8_t>(level);
    }
    // Reorders only the entries; levelOf is indexed by patch, so lookups stay valid.
    std::sort(out.entries.begin(), out.entries.end(),
              [](const TerrainDrawList::Entry& a, const TerrainDrawList::Entry& b) {
                  return a.distance < b.distance;
              });
    // The level drawn next door, -1 where nothing is drawn (no gap can show there).
    auto neighbourLevel = [&](const TerrainPatch& p, int dx, int dz) -> int {
        const int x = p.gridX + dx, z = p.gridZ + dz;
        if (x < 0 || z < 0 || x >= mesh.patchesAcross || z >= mesh.patchesAcross) return -1;
        const int32_t n = mesh.patchAt[static_cast<size_t>(z * mesh.patchesAcross + x)];
        // A neighbour outside the view also yields -1 here, through levelOf.
        return n < 0 ? -1 : out.levelOf[static_cast<size_t>(n)];
    };
    for (const TerrainDrawList::Entry& e : out.entries) {
        const TerrainPatch& p = mesh.patches[e.patch];
        // The order has to follow TerrainEdge: south, east, north, west.
        const int next[4] = {neighbourLevel(p, 0, -1), neighbourLevel(p, 1, 0), neighbourLevel(p, 0, 1),
                             neighbourLevel(p, -1, 0)};
        appendPatchLevel(mesh, p, e.level, next, out.indices);
        ++out.patches;
        ++out.levelCounts[e.level];
    }
    out.triangles = static_cast<int>(out.indices.size() / 3);
}

} // namespace cw::desktop
