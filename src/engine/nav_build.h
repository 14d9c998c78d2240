// nav_build.h — the navigation mesh of a loaded scene.
//
// buildSceneNavMesh() samples the scene's Terrain every 2 m and takes every solid
// static collider (rocks, trunks, buildings, the workbench) as an obstacle, then
// gives the world the mesh its agents walk on. Scenes without a Terrain get none
// (agents then walk straight).
//
// Building the island's mesh is most of a start, and the same scene gives the
// same input every time: a built mesh is kept under the key of its input, in
// memory for this run and, once setNavMeshFolder() names a folder, in a file
// per scene there for the next start. The game's build bakes each scene's mesh
// into a folder shipped with the program (setShippedNavMeshFolder()), so even a
// player's very first start only loads it. A start looks in memory, then beside
// the store, then in the shipped folder; a file whose key differs is passed over
// quietly, a damaged one is reported in the world's log, and when nothing fits
// the mesh is built and kept beside the store. The shipped folder is only read.
#pragma once

#include <cstdint>
#include <string>

namespace cw {

class World;
struct NavBuildInput;

/// Gathers the mesh input from the scene; false when there is no terrain. The
/// heights are left out (a build samples them): the key stands for them.
[[nodiscard]] bool gatherNavInput(World& world, NavBuildInput& out);
/// Builds (or takes the kept one) and installs the scene's mesh; false (with a
/// log line) on failure.
bool buildSceneNavMesh(World& world);
/// Where meshes are kept between runs (empty: kept in memory only).
void setNavMeshFolder(std::string folder);
/// Where the meshes made with the game are read from (empty: none shipped).
void setShippedNavMeshFolder(std::string folder);
/// Forgets the meshes kept in memory, as a new run starts (tests).
void forgetNavMeshesInMemory();
/// The file the mesh of `scene` is kept in ("" without a folder).
[[nodiscard]] std::string navMeshFile(const std::string& scene);
/// The file the game ships the mesh of `scene` in ("" without a shipped folder).
[[nodiscard]] std::string shippedNavMeshFile(const std::string& scene);
/// Whether `fileName` (no folder) is a scene's mesh file, as navMeshFile() names them.
[[nodiscard]] bool isNavMeshFileName(const std::string& fileName);
/// How many meshes this process has built rather than loaded, so tests can
/// tell a load from a build.
[[nodiscard]] uint64_t navMeshesBuilt();

} // namespace cw
