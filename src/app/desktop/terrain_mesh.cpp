// terrain_mesh.cpp — sampling the terrain into a grid with smooth normals.
#include "app/desktop/terrain_mesh.h"

#include <algorithm>
#include <cmath>

namespace cw::desktop {

namespace {
// Clamping comes before scaling, so a channel outside 0..1 saturates instead of wrapping in the
// cast; 0.5 becomes 127.5 and rounds to 128.
uint8_t toByte(float c) {
    return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}
} // namespace

// Heights are sampled once into a padded grid, which then feeds the vertices, the normals, the
// dropping of cells and the chunk bounds. A view that is absent, has no height function or has no
// positive size gives an empty mesh with cells at 0.
TerrainMesh buildTerrainMesh(const TerrainView& view, const TerrainMeshOptions& options) {
    TerrainMesh mesh;
    if (!view.present || !view.heightAt || view.size <= 0) return mesh;
    // Rounding up keeps the step at or below the requested spacing until maxCells caps the count:
    // a 1000 m square at 2 m asks for 500 cells, is held to 320, and gets a step of 3.125 m.
    int cells = static_cast<int>(std::ceil(view.size / std::max(options.spacing, 0.01f)));
    cells = std::clamp(cells, 1, std::max(options.maxCells, 1));
    const float step = view.size / static_cast<float>(cells);
    const int n = cells + 1;
    mesh.cells = cells;
    mesh.step = step;

    // One ring of samples beyond the square so edge normals match the inside.
    const int m = n + 2;
    std::vector<float> h(static_cast<size_t>(m) * static_cast<size_t>(m));
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i)
            h[static_cast<size_t>(j * m + i)] =
                view.heightAt(view.originX + static_cast<float>(i - 1) * step,
                              view.originZ + static_cast<float>(j - 1) * step);
    // Takes grid indices from -1 to n; the shift by one maps (-1, -1) to h[0], the outer ring's
    // first sample.
    auto at = [&](int i, int j) { return h[static_cast<size_t>((j + 1) * m + (i + 1))]; };

    mesh.vertices.resize(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const float x = view.originX + static_cast<float>(i) * step;
            const float z = view.originZ + static_cast<float>(j) * step;
            const float y = at(i, j);
            // Central differences over two steps, scaled by 2 * step to avoid a division. With
            // step 2, a height of 1 on the left and 3 on the right gives (-2, 4, 0), leaning away
            // from the rise.
            Vec3 normal = Vec3{at(i - 1, j) - at(i + 1, j), 2 * step, at(i, j - 1) - at(i, j + 1)}.normalized();
            Color c = view.colorAt ? view.colorAt(x, z, y) : Color{0.4f, 0.6f, 0.3f, 1};
            mesh.vertices[static_cast<size_t>(j * n + i)] = {x, y, z, normal.x, normal.y, normal.z,
                                                            toByte(c.r), toByte(c.g), toByte(c.b), 255};
        }
    }

    mesh.indices.reserve(static_cast<size_t>(cells) * static_cast<size_t>(cells) * 6);
    const int chunk = std::max(options.chunkCells, 1);
    for (int cj = 0; cj < cells; cj += chunk) {
        for (int ci = 0; ci < cells; ci += chunk) {
            TerrainChunk tc;
            tc.firstIndex = mesh.indices.size();
            // Inverted bounds, so the first kept cell replaces them whatever its coordinates.
            tc.boundsMin = {1e30f, 1e30f, 1e30f};
            tc.boundsMax = {-1e30f, -1e30f, -1e30f};
            for (int j = cj; j < std::min(cj + chunk, cells); ++j) {
                for (int i = ci; i < std::min(ci + chunk, cells); ++i) {
                    const auto a = static_cast<uint32_t>(j * n + i), b = a + 1;
                    const auto c = a + static_cast<uint32_t>(n), d = c + 1;
                    const float hi = std::max({at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
                    if (hi < options.dropBelow) continue;
                    // Counter-clockwise seen from above (+y): a (x,z), c (x,z+1), d, b.
                    mesh.indices.insert(mesh.indices.end(), {a, c, d, a, d, b});
                    // Opposite corners a and d span the cell in x and z, but b or c may be higher
                    // or lower, so lo and hi widen y below.
                    for (uint32_t v : {a, d}) {
                        const TerrainVertex& tv = mesh.vertices[v];
                        tc.boundsMin = {std::min(tc.boundsMin.x, tv.px), std::min(tc.boundsMin.y, tv.py),
                                        std::min(tc.boundsMin.z, tv.pz)};
                        tc.boundsMax = {std::max(tc.boundsMax.x, tv.px), std::max(tc.boundsMax.y, tv.py),
                                        std::max(tc.boundsMax.z, tv.pz)};
                    }
                    const float lo = std::min({at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
                    tc.boundsMin.y = std::min(tc.boundsMin.y, lo);
                    tc.boundsMax.y = std::max(tc.boundsMax.y, hi);
                }
            }
            tc.indexCount = mesh.indices.size() - tc.firstIndex;
            // A chunk whose cells were all dropped still has inverted bounds and must not reach
            // the list.
            if (tc.indexCount > 0) mesh.chunks.push_back(tc);
        }
    }
    return mesh;
}

} // namespace cw::desktop
