// terrain_mesh.h — the island's ground as vertex-coloured patches with levels of detail.
//
//   TerrainVertex     position, normal, 8-bit colour
//   TerrainLevel      one patch at one detail: its index range and its error
//   TerrainPatch      a square of the grid, its bounds, its levels, its samples
//   TerrainMesh       vertices + triangle indices of every patch at every level
//   buildTerrainMesh  samples TerrainView::heightAt / colorAt over its square
//   appendPatchLevel  a patch's triangles at a level, its edges meeting coarser neighbours
//   TerrainLodParams  the view a frame picks the levels for
//   TerrainDrawList   one frame's indices: the patches in view, near to far
//   gatherTerrain     picks each visible patch's level and fills a TerrainDrawList
//   LandMask          which rectangles lie wholly over dry land (no sea needed there)
//
// The grid spacing is the requested one (2 m by default) unless the square
// is so large that the cell count limit widens it. Each patch of
// `patchCells` x `patchCells` cells is stored at every level: level l uses
// every 2^l-th sample. A frame draws each patch at the coarsest level whose
// error, seen from the eye, stays under a pixel or two; fog lets far
// patches go coarser still. Where a patch meets a coarser neighbour, the
// samples of its edge that the neighbour skips are moved onto the nearest
// sample the neighbour keeps, so both draw the same edge and no crack opens;
// the triangles this squeezes flat are left out. Hanging walls over the
// gaps instead cost the software renderer a fifth of the terrain's
// triangles, nearly all of them hidden.
// Cells lying wholly deep under the sea are left out: the water hides them
// and the island is mostly sea.
#pragma once

#include "app/frontend/matrix.h"
#include "engine/render_list.h"

#include <cstdint>
#include <vector>

namespace cw::desktop {

struct TerrainVertex {
    float px, py, pz;
    float nx, ny, nz;
    uint8_t r, g, b, a;
};

inline constexpr int kTerrainLevels = 5; // steps of 1, 2, 4, 8 and 16 cells

enum TerrainEdge { kSouth, kEast, kNorth, kWest }; // -z, +x, +z, -x

struct IndexRange {
    size_t first = 0, count = 0;
};

struct TerrainLevel {
    IndexRange surface;
    float error = 0; // metres off the finest level (colour counted as height)
};

struct TerrainPatch {
    Vec3 boundsMin, boundsMax; // every level
    TerrainLevel levels[kTerrainLevels];
    int gridX = 0, gridZ = 0; // place among the patches
    // Its samples, row by row (z) from firstVertex: (cellsX + 1) x (cellsZ + 1).
    uint32_t firstVertex = 0;
    int cellsX = 0, cellsZ = 0;
};

struct TerrainMesh {
    std::vector<TerrainVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<TerrainPatch> patches; // row by row; patches with no cells kept are left out
    int patchesAcross = 0;
    std::vector<int32_t> patchAt;      // gridZ * patchesAcross + gridX -> index in patches, -1 none
    int cells = 0;    // along each side
    float step = 0;   // metres between samples
    float originX = 0, originZ = 0;
    std::vector<float> heights; // (cells + 1)^2 samples, row by row (z), as sampled
};

struct TerrainMeshOptions {
    float spacing = 2.0f;
    int maxCells = 320;
    float dropBelow = -1e30f; // cells with every sample lower than this are left out
    int patchCells = 16;      // cells along a patch's side
    float colourMetres = 0.6f; // a full colour channel's error counts as this much height
};

[[nodiscard]] TerrainMesh buildTerrainMesh(const TerrainView& view, const TerrainMeshOptions& options = {});

/// Appends the triangles of `patch` at `level` to `out`. `neighbourLevels`
/// (by TerrainEdge, -1 where nothing is drawn) tells where a coarser
/// neighbour is drawn: that edge then follows the neighbour's samples.
void appendPatchLevel(const TerrainMesh& mesh, const TerrainPatch& patch, int level,
                      const int neighbourLevels[4], std::vector<uint32_t>& out);

/// Where the ground stands clear of the sea: answers "is all of this
/// rectangle land?" in constant time, so the renderer can leave out the
/// stretches of sea that lie wholly under the island.
class LandMask {
public:
    /// Land: cells whose every corner is above `landAbove`.
    void build(const TerrainMesh& mesh, float landAbove);
    /// True when the rectangle (world x, z) lies wholly over land; anything
    /// reaching past the terrain's square is not (the open sea is there).
    [[nodiscard]] bool allLand(float x0, float z0, float x1, float z1) const;

private:
    int cells_ = 0;
    float originX_ = 0, originZ_ = 0, step_ = 1;
    std::vector<uint32_t> water_; // summed-area table of water cells, (cells + 1)^2
};

struct TerrainLodParams {
    Vec3 eye;
    float pixelsPerRadian = 600; // framebuffer height / (2 tan(fovY / 2))
    float tolerancePx = 1.5f;    // error allowed on screen
    float fogStart = 80, fogEnd = 350;
    float maxDistance = 1e30f;   // patches wholly farther away are not drawn
};

/// The level `patch` is drawn at: the coarsest whose error, `distance` metres
/// away, stays within the tolerance (fog hides more the farther it is).
[[nodiscard]] int terrainLevelFor(const TerrainPatch& patch, float distance, const TerrainLodParams& params);

/// Distance from `p` to the nearest point of a patch's bounds (0 inside).
[[nodiscard]] float distanceToBounds(const TerrainPatch& patch, Vec3 p);

struct TerrainDrawList {
    std::vector<uint32_t> indices; // triangles, patches nearest first
    int patches = 0;
    int triangles = 0;
    int levelCounts[kTerrainLevels] = {};

    // Scratch kept between frames.
    struct Entry {
        float distance;
        uint32_t patch;
        int level;
    };
    std::vector<Entry> entries;
    std::vector<int8_t> levelOf; // per patch, -1 when not drawn this frame
};

/// Fills `out` with the patches in `frustum` at their levels, near to far
/// (so the depth test rejects what the near ground hides before it is shaded).
void gatherTerrain(const TerrainMesh& mesh, const Frustum& frustum, const TerrainLodParams& params,
                   TerrainDrawList& out);

} // namespace cw::desktop
