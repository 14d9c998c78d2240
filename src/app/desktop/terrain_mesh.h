// terrain_mesh.h — the island's ground as a vertex-coloured grid.
//
//   TerrainVertex     position, normal, 8-bit colour
//   TerrainMesh       vertices + triangle indices and the grid it came from
//   buildTerrainMesh  samples TerrainView::heightAt / colorAt over its square
//
// The grid spacing is the requested one (2 m by default) unless the square
// is so large that the cell count limit widens it. Cells lying wholly deep
// under the sea are left out: the water hides them and the island is mostly sea.
// Triangles are grouped in square chunks so the renderer can skip the chunks
// outside the view.
#pragma once

#include "platform/render_list.h"

#include <cstdint>
#include <vector>

namespace cw::desktop {

struct TerrainVertex {
    float px, py, pz;
    float nx, ny, nz;
    uint8_t r, g, b, a;
};

struct TerrainChunk {
    size_t firstIndex = 0;
    size_t indexCount = 0;
    Vec3 boundsMin, boundsMax;
};

struct TerrainMesh {
    std::vector<TerrainVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<TerrainChunk> chunks; // row by row; each holds its cells' triangles
    int cells = 0;    // along each side
    float step = 0;   // metres between samples
};

struct TerrainMeshOptions {
    float spacing = 2.0f;
    int maxCells = 320;
    float dropBelow = -1e30f; // cells with every corner lower than this are left out
    int chunkCells = 20;      // cells along a chunk's side
};

[[nodiscard]] TerrainMesh buildTerrainMesh(const TerrainView& view, const TerrainMeshOptions& options = {});

} // namespace cw::desktop
