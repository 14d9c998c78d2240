// nav_bake.h — the scenes' navigation meshes made at build time.
//
//   bakeNavMeshes   `castaway --bake-nav DIR`: starts every scene of the assets
//                   the way a player's first start does, on a fresh store of its
//                   own with nothing shipped, and puts each built mesh into DIR
//                   (castaway-nav-<scene>.bin, what the program looks for in the
//                   folder it ships with), replacing what an earlier bake left;
//                   beside them castaway-scenes.bin, every scene and template
//                   validated once and kept in the compact form a start reads
//
// The program bakes its own meshes so that they carry its own key: the key
// covers the Recast/Detour build and the width of its numbers, which differ
// between the native and the WebAssembly builds.
#pragma once

#include "runner/options.h"

namespace cw {

/// Exit status: 0 when every scene started and each mesh built; 1 otherwise,
/// with one line on stderr saying what failed.
[[nodiscard]] int bakeNavMeshes(const AppOptions& options);

} // namespace cw
