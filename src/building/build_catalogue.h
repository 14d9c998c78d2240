// build_catalogue.h — the fifteen building kinds that build mode can place.
//
//   StartRotation   how a new placement ghost is turned (identity, a fixed
//                   rotation, or the build point's own rotation)
//   BuildKind       one row: entry operation, template pair, costs, start
//                   rotation, rotateNum, count key and the count field
//   buildCatalogue  the table, in the order of the build menu
//   BuildKindId     index of a row, named after the kind's key stem
//
// Costs here are what placing spends; the build menu's entries carry their own
// scene amounts, which the scene keeps equal to these.
#pragma once

#include "platform/math.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

enum class StartRotation : uint8_t {
    Identity,  // the world's identity rotation
    Fixed,     // BuildKind::fixedEuler; the Buildings object is turned to it too
    TargetPos, // the build point's current world rotation
};

struct BuildKind {
    std::string_view kind;      // key stem: "Koster", "House1", ...
    std::string_view entry;     // entry operation of Buildings: "KosterBuild"
    std::string_view pairField; // Buildings field with [ghost, finished building]
    int32_t wood;
    int32_t stone;
    float energy;               // fraction of the full energy bar
    StartRotation rotation;
    cw::Vec3 fixedEuler;        // degrees (x, y, z); used with StartRotation::Fixed
    int32_t rotateNum;          // 1: the finished building always gets (-90, 0, 0)
    std::string_view countKey;  // stored-settings key counting build-mode starts
    int32_t* countField;        // the SaveLoad count field mirroring countKey
};

enum class BuildKindId : uint8_t {
    Koster, Platform, House1, House2, Workshop, WaterCollector, WoodWall, WoodWall2,
    House3, StoneWall, StoneWall2, Tower, House4, BigWoodWall, BigWoodWall2,
};
inline constexpr size_t kBuildKindCount = 15;

[[nodiscard]] const std::array<BuildKind, kBuildKindCount>& buildCatalogue();
[[nodiscard]] const BuildKind& buildKind(BuildKindId id);

/// The rotation every finished building with rotateNum 1 gets, and the
/// rotation of most fixed ghosts: the models stand on their local z axis.
inline constexpr cw::Vec3 kUprightEuler{-90, 0, 0};

} // namespace game
