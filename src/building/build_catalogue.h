// build_catalogue.h — the fifteen building kinds that build mode can place.
//
//   StartRotation   how a new placement ghost is turned (identity, a fixed
//                   rotation, or the build point's own rotation)
//   CatalogueRow    one row: the kind, its entry operation and template pair
//                   field, costs, start rotation, rotateNum; its count key and
//                   count field come from the building-kind table
//   buildCatalogue  the rows, in build-menu order
//   catalogueIndex  the row of a kind
//
// Costs here are what placing spends; the build menu's entries carry their own
// scene amounts, which the scene keeps equal to these.
#pragma once

#include "persistence/building_kinds.h"
#include "engine/math.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

enum class StartRotation : uint8_t {
    Identity,  // the world's identity rotation
    Fixed,     // CatalogueRow::fixedEuler; the Buildings object is turned to it too
    TargetPos, // the build point's current world rotation
};

struct CatalogueRow {
    BuildKind kind;
    std::string_view entry;     // entry operation of Buildings: "KosterBuild"
    std::string_view pairField; // Buildings field with [ghost, finished building]
    int32_t wood;
    int32_t stone;
    float energy;               // fraction of the full energy bar
    StartRotation rotation;
    cw::Vec3 fixedEuler;        // degrees (x, y, z); used with StartRotation::Fixed
    int32_t rotateNum;          // 1: the finished building always gets (-90, 0, 0)

    /// Count key, count field, key stem and slots of the kind.
    [[nodiscard]] const BuildingKind& stored() const { return buildingKind(kind); }
};

inline constexpr size_t kCatalogueSize = size_t(kBuildKindCount);

[[nodiscard]] const std::array<CatalogueRow, kCatalogueSize>& buildCatalogue();
/// Index of the kind's row in buildCatalogue().
[[nodiscard]] size_t catalogueIndex(BuildKind kind);

/// The rotation every finished building with rotateNum 1 gets, and the
/// rotation of most fixed ghosts: the models stand on their local z axis.
inline constexpr cw::Vec3 kUprightEuler{-90, 0, 0};

} // namespace game
