// navmesh.h — where agents can walk on the island, and the paths they take.
//
//   NavObstacle    a solid box agents walk around (rocks, crates, huts, walls)
//   NavBuildInput  the island as a height grid, its water level, the boxes and
//                  the size of the agent the mesh is made for
//   NavMesh        the built mesh: straight paths, nearest walkable point and
//                  polygon count
//
// The mesh is built once per island layout and then only queried. Queries keep
// their working buffers inside the mesh, so creatures can re-path every few
// frames without allocating; for the same reason one NavMesh must only be
// queried from one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace cw {

struct NavObstacle {
    Vec3 center;      // world centre
    Vec3 halfExtents; // half sizes along the box's own axes
    Quat rotation;    // box orientation (usually only a turn about y)
};

struct NavBuildInput {
    // Terrain heights on a regular grid: height(ix, iz) = heights[iz * countX + ix],
    // world x = originX + ix * cellSize, world z = originZ + iz * cellSize.
    float originX = 0, originZ = 0, cellSize = 2;
    int countX = 0, countZ = 0;
    std::vector<float> heights;
    // Not 0: stands for the heights in the key, a digest of what they are made
    // from, so a kept mesh is found without sampling the ground; a load then
    // needs no heights (the mesh keeps their range).
    uint64_t heightsKey = 0;
    float waterLevel = 0.2f; // ground below this is sea or lake: not walkable
    std::vector<NavObstacle> obstacles;
    float agentRadius = 0.5f, agentHeight = 2.0f, agentMaxClimb = 0.6f, agentMaxSlope = 45.0f;
};

class NavMesh {
  public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Builds the mesh; on failure returns nullptr and sets *error (when given) to one line.
    /// An island with no walkable ground at all builds an empty mesh (0 polygons).
    [[nodiscard]] static std::unique_ptr<NavMesh> build(const NavBuildInput& in,
                                                        std::string* error);

    /// Names an input and the build's own settings: equal keys build equal meshes.
    [[nodiscard]] static uint64_t inputKey(const NavBuildInput& in);
    /// The mesh as bytes that load() turns back into the same mesh (same paths,
    /// same polygon references) without building it again.
    [[nodiscard]] std::vector<uint8_t> save(uint64_t key) const;
    /// load()'s reason for bytes that are sound but made for another input.
    static constexpr const char* kOtherInput = "made for other input";
    /// A mesh from save()'s bytes for the input of `key`. Bytes are outside
    /// input: damaged ones, or ones made for another input or format, give
    /// nullptr and a one-line reason.
    [[nodiscard]] static std::unique_ptr<NavMesh> load(const NavBuildInput& in, uint64_t key,
                                                       const std::vector<uint8_t>& bytes,
                                                       std::string* error);

    /// Straight path from start to end along the mesh: the corner points, first the
    /// start (snapped onto the mesh), last the end point or, when the end is off the
    /// mesh or cannot be reached, the nearest reachable point on it. `corners` is
    /// cleared first and keeps its capacity. Returns false (with `corners` empty)
    /// when start is off the mesh and no mesh lies within a couple of metres of it.
    [[nodiscard]] bool findPath(Vec3 start, Vec3 end, std::vector<Vec3>& corners) const;

    /// Nearest point on the mesh within a search box of the given half extents around p.
    [[nodiscard]] std::optional<Vec3> nearestPoint(Vec3 p, Vec3 halfExtents = {8, 20, 8}) const;

    [[nodiscard]] int polygonCount() const;

  private:
    struct Impl;
    struct Layout;
    using TileSource = std::function<std::string(Impl&)>;
    explicit NavMesh(std::unique_ptr<Impl> impl);
    // `range`: the lowest and highest height, when the input carries no heights.
    static std::string planLayout(const NavBuildInput& in, Layout& l, const float* range = nullptr);
    static std::unique_ptr<NavMesh> assemble(const NavBuildInput& in, const Layout& l,
                                             const TileSource& tiles, std::string* error);
    std::unique_ptr<Impl> impl_;
};

} // namespace cw
