// nav_build.h — the navigation mesh of a loaded scene.
//
// buildSceneNavMesh() samples the scene's Terrain every 2 m and takes every solid
// static collider (rocks, trunks, buildings, the workbench) as an obstacle, then
// gives the world the mesh its agents walk on. Scenes without a Terrain get none
// (agents then walk straight).
#pragma once

#include <string>

namespace cw {

class World;
struct NavBuildInput;

/// Gathers the mesh input from the scene; false when there is no terrain.
[[nodiscard]] bool gatherNavInput(World& world, NavBuildInput& out);
/// Builds and installs the scene's mesh; false (with a log line) on failure.
bool buildSceneNavMesh(World& world);

} // namespace cw
