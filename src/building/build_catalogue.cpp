// build_catalogue.cpp — the rows of the building catalogue.
#include "building/build_catalogue.h"

#include <cassert>

namespace game {

namespace {

using SR = StartRotation;
using K = BuildKind;
// Fills the angles column of rows whose rotation is not Fixed; Buildings::enter reads the angles
// only for Fixed rows.
constexpr cw::Vec3 kNone{0, 0, 0};
constexpr cw::Vec3 kShelterTilt{-20.756f, 0, 90}; // the shelter model's own lean

// Row order is shared by position with kTemplatePairs in buildings.h, so moving or inserting a row
// means changing that list the same way, or a kind would clone another kind's templates.
constexpr std::array<CatalogueRow, kCatalogueSize> kCatalogue{{
    // kind, entry, pair field, wood, stone, energy, rotation, fixed angles, rotateNum
    {K::Koster, "KosterBuild", "Koster", 2, 2, 0.015f, SR::Identity, kNone, 0},
    {K::Platform, "PlatformBuild", "Platform", 10, 0, 0.1f, SR::Fixed, kUprightEuler, 1},
    {K::House1, "Shelter1Build", "Shelter1", 4, 2, 0.05f, SR::Fixed, kShelterTilt, 0},
    {K::House2, "Shelter2Build", "Shelter2", 8, 4, 0.07f, SR::Identity, kNone, 0},
    {K::Workshop, "Workshop", "workshop", 5, 7, 0.07f, SR::Identity, kNone, 0},
    {K::WaterCollector, "WaterCollectorr", "waterCollector", 5, 0, 0.005f, SR::Identity, kNone, 0},
    {K::WoodWall, "WoodWall", "woodWall", 3, 0, 0.07f, SR::Fixed, kUprightEuler, 0},
    {K::WoodWall2, "WoodWall2", "woodWall2", 2, 0, 0.08f, SR::Identity, kNone, 0},
    {K::House3, "House", "house", 8, 4, 0.12f, SR::Fixed, kUprightEuler, 0},
    {K::StoneWall, "StoneWall", "stoneWall", 0, 4, 0.07f, SR::Fixed, kUprightEuler, 0},
    {K::StoneWall2, "StoneWall2", "stoneWall2", 2, 3, 0.05f, SR::TargetPos, kNone, 0},
    {K::Tower, "WoodTower", "woodTower", 9, 0, 0.15f, SR::Fixed, kUprightEuler, 0},
    {K::House4, "BigHouse", "bigHouse", 15, 10, 0.3f, SR::Fixed, kUprightEuler, 0},
    {K::BigWoodWall, "BigWoodWall", "bigWoodWall", 14, 0, 0.15f, SR::Fixed, kUprightEuler, 0},
    {K::BigWoodWall2, "BigWoodWall2", "bigWoodWall2", 14, 0, 0.2f, SR::Identity, kNone, 0},
}};

// Tallies the rows by kind at compile time. With as many rows as kinds, a doubled kind leaves
// another at 0, so either count makes the result false and stops the build.
constexpr bool everyKindOnce() {
    std::array<int, kCatalogueSize> seen{};
    for (const CatalogueRow& r : kCatalogue) ++seen[size_t(r.kind)];
    for (int n : seen)
        if (n != 1) return false;
    return true;
}
static_assert(everyKindOnce(), "the catalogue lists every building kind exactly once");

} // namespace

const std::array<CatalogueRow, kCatalogueSize>& buildCatalogue() { return kCatalogue; }

// Searches by kind, since a row's position need not equal the enum value.
size_t catalogueIndex(BuildKind kind) {
    for (size_t i = 0; i < kCatalogue.size(); ++i)
        if (kCatalogue[i].kind == kind) return i;
    assert(false && "every building kind has a catalogue row");
    // Reached only for a value without a row; with asserts compiled out it yields row 0, the
    // Koster row.
    return 0;
}

} // namespace game
