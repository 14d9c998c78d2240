// building_kinds.cpp — the building-kind table and the position-key builder.
#include "persistence/building_kinds.h"

#include "core/shared_state.h"
#include "platform/store.h"

#include <algorithm>
#include <cassert>

namespace game {

namespace {

using SL = shared::SaveLoad;

using Suffixes = std::array<std::string_view, kMaxSlots>;
// Slots 1, 2, 3 of most kinds: "" and then the slot number less one.
constexpr Suffixes kThreeSlots = {"", "1", "2"};
// WoodWall and BigWoodWall spell their third slot "20" ("xPosWoodWall2" is the
// first WoodWall2's key).
constexpr Suffixes kTenSlotsWith20 = {"", "1", "20", "3", "4", "5", "6", "7", "8", "9"};

// Rows stand in BuildKind order, while the last number is the kind's 1-based place in the restore
// order: Platform is the second row but is restored ninth. Stems and suffixes form the keys of
// saved positions, so changing one makes existing saves unreadable under the new key. Suffix
// entries beyond a kind's slot count are mere filler, so the count has to agree with the list.
constexpr std::array<BuildingKind, kBuildKindCount> kTable = {{
    {BuildKind::Koster, "Koster", "KosterBuildings", &SL::kosterBuildNum, "Koster",
     kThreeSlots, 3, "BuildPositions", "Fire", 1},
    {BuildKind::Platform, "Platform", "Platform", &SL::platformBuildNum, "Platform",
     kThreeSlots, 3, "Platform", "platform", 9},
    {BuildKind::House1, "House1", "House1Buildings", &SL::house1BuildNum, "House1",
     kThreeSlots, 3, "House1", "House1", 2},
    {BuildKind::House2, "House2", "House2Buildings", &SL::house2BuildNum, "House2",
     kThreeSlots, 3, "House2", "House2", 3},
    {BuildKind::House3, "House3", "House3Buildings", &SL::house3BuildNum, "House3",
     kThreeSlots, 3, "House3", "House3", 4},
    {BuildKind::House4, "House4", "House4Buildings", &SL::house4BuildNum, "House4",
     kThreeSlots, 3, "House4", "House4", 5},
    {BuildKind::Workshop, "Workshop", "Workshop", &SL::workshopBuildNum, "Workshop",
     {"", "1"}, 2, "Workshop", "Worksop", 6},
    {BuildKind::WaterCollector, "WaterCollector", "WaterCollector", &SL::waterCollectorBuildNum,
     "WaterCollector", kThreeSlots, 3, "WaterCollector", "WaterCollector", 7},
    {BuildKind::Tower, "Tower", "Tower", &SL::towerBuildNum, "Tower", kThreeSlots, 3,
     "Tower", "tower", 8},
    {BuildKind::WoodWall, "WoodWall", "WoodWall", &SL::woodWallBuildNum, "WoodWall",
     kTenSlotsWith20, 10, "WoodWall", "woodWall", 10},
    {BuildKind::WoodWall2, "WoodWall2", "WoodWall2", &SL::woodWall2BuildNum, "WoodWall2",
     kThreeSlots, 3, "WoodWall2", "woodWall2", 11},
    {BuildKind::StoneWall, "StoneWall", "StoneWall", &SL::stoneWallBuildNum, "StoneWall",
     {"", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, 10, "StoneWall", "stoneWall", 12},
    // The first StoneWall2 is "0": "xPosStoneWall2" is the third StoneWall's key.
    {BuildKind::StoneWall2, "StoneWall2", "StoneWall2", &SL::stoneWall2BuildNum, "StoneWall2",
     {"0", "1", "2"}, 3, "StoneWall2", "stoneWall2", 13},
    {BuildKind::BigWoodWall, "BigWoodWall", "BigWoodWall", &SL::bigWoodWallBuildNum,
     "BigWoodWall", kTenSlotsWith20, 10, "BigWoodWall", "bigWoodWall", 14},
    // Its recording component is called BigWoodWall1, unlike every other kind.
    {BuildKind::BigWoodWall2, "BigWoodWall2", "BigWoodWall2", &SL::bigWoodWall2BuildNum,
     "BigWoodWall2", kThreeSlots, 3, "BigWoodWall1", "bigWoodWall2", 15},
}};

// Evaluated at compile time. A row left out is caught as well, since the zero-filled last row
// would not carry the last id.
constexpr bool tableInCatalogueOrder() {
    for (size_t i = 0; i < kTable.size(); ++i)
        if (static_cast<size_t>(kTable[i].id) != i) return false;
    return true;
}
// buildingKind indexes the table by enum value without searching, so a misplaced row has to stop
// the build instead of returning another kind's data.
static_assert(tableInCatalogueOrder(), "row i of the table is BuildKind i");

constexpr std::array<const BuildingKind*, kBuildKindCount> makeRestoreOrder() {
    std::array<const BuildingKind*, kBuildKindCount> out{};
    // Places each row by its restoreOrder: Koster's 1 goes to index 0, Platform's 9 to index 8.
    // The values must be 1 to 15, each used once; a repeated value would overwrite one entry and
    // leave another null.
    for (const BuildingKind& k : kTable) out[static_cast<size_t>(k.restoreOrder - 1)] = &k;
    return out;
}
// Holds pointers into kTable, not copies. Both arrays live for the whole program, so the pointers
// stay valid.
constexpr std::array<const BuildingKind*, kBuildKindCount> kRestoreOrder = makeRestoreOrder();

} // namespace

std::string_view BuildingKind::suffix(int slot) const {
    // The check vanishes in builds that define NDEBUG, so callers must keep the slot in range
    // themselves. Slot 0 would turn into a huge index on the next line.
    assert(slot >= 1 && slot <= slots && "slot numbers run from 1 to the kind's slot count");
    return suffixes[static_cast<size_t>(slot - 1)];
}

std::span<const BuildingKind, kBuildKindCount> buildingKinds() { return kTable; }

const BuildingKind& buildingKind(BuildKind k) { return kTable[static_cast<size_t>(k)]; }

// Matches the whole name, case included, and returns null for an unknown one, so callers must test
// the result. A found pointer refers to the static table and must not be freed.
const BuildingKind* findBuildingKind(std::string_view kind) {
    auto it = std::find_if(kTable.begin(), kTable.end(),
                           [&](const BuildingKind& k) { return k.kind == kind; });
    return it == kTable.end() ? nullptr : &*it;
}

std::span<const BuildingKind* const, kBuildKindCount> kindsInRestoreOrder() {
    return kRestoreOrder;
}

// Joins prefix, stem and suffix with no separator, which is why suffixes must keep kinds apart.
// With prefix "xPos", slot 3 of StoneWall gives "xPosStoneWall2" and slot 1 of StoneWall2 gives
// "xPosStoneWall20".
std::string positionKey(std::string_view prefix, const BuildingKind& k, int slot) {
    std::string_view suf = k.suffix(slot);
    std::string key;
    key.reserve(prefix.size() + k.stem.size() + suf.size());
    key.append(prefix).append(k.stem).append(suf);
    return key;
}

std::array<std::string, kPositionKeysPerSlot> slotKeys(const BuildingKind& k, int slot) {
    std::array<std::string, kPositionKeysPerSlot> keys;
    // Key i always belongs to prefix i, so an index means the same thing for every kind and slot.
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = positionKey(kPositionPrefixes[i], k, slot);
    return keys;
}

// Reads the stored count before adding one, so whatever the shared field held is replaced. A
// stored 2 leaves 3 in the field, in the store and in the return value.
int32_t raiseCountKey(cw::Store& store, const BuildingKind& k) {
    *k.countField = store.getInt(k.countKey);
    *k.countField += 1;
    store.setInt(k.countKey, *k.countField);
    return *k.countField;
}

} // namespace game
