// build_catalogue.cpp — the rows of the building catalogue.
#include "building/build_catalogue.h"

#include "core/shared_state.h"

#include <cassert>

namespace game {

namespace {

using SR = StartRotation;
using SL = shared::SaveLoad;
constexpr cw::Vec3 kNone{0, 0, 0};
constexpr cw::Vec3 kShelterTilt{-20.756f, 0, 90}; // the shelter model's own lean

// Count keys: TODO(lead) these fifteen strings duplicate persistence's
// building-kind table; read them from there once it exists.
constexpr std::array<BuildKind, kBuildKindCount> kCatalogue{{
    // kind, entry, pair field, wood, stone, energy, rotation, fixed angles, rotateNum, count key, field
    {"Koster", "KosterBuild", "Koster", 2, 2, 0.015f, SR::Identity, kNone, 0, "KosterBuildings", &SL::kosterBuildNum},
    {"Platform", "PlatformBuild", "Platform", 10, 0, 0.1f, SR::Fixed, kUprightEuler, 1, "Platform", &SL::platformBuildNum},
    {"House1", "Shelter1Build", "Shelter1", 4, 2, 0.05f, SR::Fixed, kShelterTilt, 0, "House1Buildings", &SL::house1BuildNum},
    {"House2", "Shelter2Build", "Shelter2", 8, 4, 0.07f, SR::Identity, kNone, 0, "House2Buildings", &SL::house2BuildNum},
    {"Workshop", "Workshop", "workshop", 5, 7, 0.07f, SR::Identity, kNone, 0, "Workshop", &SL::workshopBuildNum},
    {"WaterCollector", "WaterCollectorr", "waterCollector", 5, 0, 0.005f, SR::Identity, kNone, 0, "WaterCollector", &SL::waterCollectorBuildNum},
    {"WoodWall", "WoodWall", "woodWall", 3, 0, 0.07f, SR::Fixed, kUprightEuler, 0, "WoodWall", &SL::woodWallBuildNum},
    {"WoodWall2", "WoodWall2", "woodWall2", 2, 0, 0.08f, SR::Identity, kNone, 0, "WoodWall2", &SL::woodWall2BuildNum},
    {"House3", "House", "house", 8, 4, 0.12f, SR::Fixed, kUprightEuler, 0, "House3Buildings", &SL::house3BuildNum},
    {"StoneWall", "StoneWall", "stoneWall", 0, 4, 0.07f, SR::Fixed, kUprightEuler, 0, "StoneWall", &SL::stoneWallBuildNum},
    {"StoneWall2", "StoneWall2", "stoneWall2", 2, 3, 0.05f, SR::TargetPos, kNone, 0, "StoneWall2", &SL::stoneWall2BuildNum},
    {"Tower", "WoodTower", "woodTower", 9, 0, 0.15f, SR::Fixed, kUprightEuler, 0, "Tower", &SL::towerBuildNum},
    {"House4", "BigHouse", "bigHouse", 15, 10, 0.3f, SR::Fixed, kUprightEuler, 0, "House4Buildings", &SL::house4BuildNum},
    {"BigWoodWall", "BigWoodWall", "bigWoodWall", 14, 0, 0.15f, SR::Fixed, kUprightEuler, 0, "BigWoodWall", &SL::bigWoodWallBuildNum},
    {"BigWoodWall2", "BigWoodWall2", "bigWoodWall2", 14, 0, 0.2f, SR::Identity, kNone, 0, "BigWoodWall2", &SL::bigWoodWall2BuildNum},
}};

static_assert(kCatalogue[size_t(BuildKindId::Koster)].kind == "Koster", "row order follows BuildKindId");
static_assert(kCatalogue[size_t(BuildKindId::Platform)].kind == "Platform", "row order follows BuildKindId");
static_assert(kCatalogue[size_t(BuildKindId::House1)].kind == "House1", "row order follows BuildKindId");
static_assert(kCatalogue[size_t(BuildKindId::House2)].kind == "House2", "row order follows BuildKindId");
static_assert(kCatalogue[size_t(BuildKindId::Workshop)].kind == "Workshop", "row order follows BuildKindId");
static_assert(kCatalogue[size_t(BuildKindId::WaterCollector)].kind == "WaterCollector", "row order follows BuildKindId");
static_assert(kCatalogue[size_t(BuildKindId::WoodWall)].kind == "WoodWall", "row order follows BuildKindId");
static_assert(kCatalogue[size_t(BuildKindId::WoodWall2)].kind == "WoodWall2", "row order follows BuildKindId");
static_assert(kCatalogue[size_t(BuildKindId::House3)].kind == "House3", "row order follows BuildKindId");
static_assert(kCatalogue[size_t(BuildKindId::StoneWall)].kind == "StoneWall", "row order follows BuildKindId");
static_assert(kCatalogue[size_t(BuildKindId::StoneWall2)].kind == "StoneWall2", "row order follows BuildKindId");
static_assert(kCatalogue[size_t(BuildKindId::Tower)].kind == "Tower", "row order follows BuildKindId");
static_assert(kCatalogue[size_t(BuildKindId::House4)].kind == "House4", "row order follows BuildKindId");
static_assert(kCatalogue[size_t(BuildKindId::BigWoodWall)].kind == "BigWoodWall", "row order follows BuildKindId");
static_assert(kCatalogue[size_t(BuildKindId::BigWoodWall2)].kind == "BigWoodWall2", "row order follows BuildKindId");

} // namespace

const std::array<BuildKind, kBuildKindCount>& buildCatalogue() { return kCatalogue; }

const BuildKind& buildKind(BuildKindId id) {
    assert(size_t(id) < kCatalogue.size() && "building kind id out of the catalogue");
    return kCatalogue[size_t(id)];
}

} // namespace game
