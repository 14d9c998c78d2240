// building_kinds.h — the fifteen kinds of camp building and how each is stored.
//
//   BuildKind            the fifteen kinds, in catalogue order (Koster first)
//   BuildingKind         one row: kind name, count key, count field, key stem,
//                        slot suffixes, slot count, recording component name,
//                        SaveLoad template field, restore order
//   buildingKinds()      the whole table, in catalogue order
//   buildingKind(k)      one row
//   findBuildingKind()   a row by kind name ("WoodWall") or nullptr
//   kindsInRestoreOrder() the rows in the order the camp is restored at start
//   kPositionPrefixes    "xPos", "yPos", "zPos", "xRot", "yRot", "zRot"
//   positionKey()        prefix + key stem + suffix of a slot ("xPosWoodWall20")
//   slotKeys()           the six keys of one slot, in prefix order
//   raiseCountKey()      read a kind's count key, add 1, keep it in the count
//                        field and store it back (what entering build mode does)
//
// Build mode, the recording components and the restore all read this one
// table, so a key can never be spelled two ways. The suffixes follow no single
// rule ("20" for the third WoodWall and BigWoodWall, "0" for the first
// StoneWall2): they are the keys players' existing stores already hold.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace cw {
class Store;
}

namespace game {

enum class BuildKind : uint8_t {
    Koster,
    Platform,
    House1,
    House2,
    House3,
    House4,
    Workshop,
    WaterCollector,
    Tower,
    WoodWall,
    WoodWall2,
    StoneWall,
    StoneWall2,
    BigWoodWall,
    BigWoodWall2,
};

inline constexpr int kBuildKindCount = 15;
inline constexpr int kMaxSlots = 10;
inline constexpr int kPositionKeysPerSlot = 6;

struct BuildingKind {
    BuildKind id;
    std::string_view kind;          // "Koster", "WoodWall", ... (also the key stem's name)
    std::string_view countKey;      // "KosterBuildings"
    int32_t* countField;            // the class-wide count of shared::SaveLoad
    std::string_view stem;          // "Koster"
    std::array<std::string_view, kMaxSlots> suffixes; // slot 1, 2, ... (first `slots` used)
    int slots;                      // 2, 3 or 10
    std::string_view recorder;      // recording component: "BuildPositions"
    std::string_view templateField; // SaveLoad field holding its template: "Fire"
    int restoreOrder;               // 1 = restored first

    /// Suffix of slot `slot` (1-based, 1..slots).
    [[nodiscard]] std::string_view suffix(int slot) const;
};

/// The table in catalogue order (index = BuildKind).
[[nodiscard]] std::span<const BuildingKind, kBuildKindCount> buildingKinds();
[[nodiscard]] const BuildingKind& buildingKind(BuildKind k);
/// By kind name ("BigWoodWall2"); nullptr when there is no such kind.
[[nodiscard]] const BuildingKind* findBuildingKind(std::string_view kind);
/// The rows sorted by restoreOrder.
[[nodiscard]] std::span<const BuildingKind* const, kBuildKindCount> kindsInRestoreOrder();

inline constexpr std::array<std::string_view, kPositionKeysPerSlot> kPositionPrefixes = {
    "xPos", "yPos", "zPos", "xRot", "yRot", "zRot"};

/// prefix + stem + suffix of `slot` (1-based). `prefix` is one of kPositionPrefixes.
[[nodiscard]] std::string positionKey(std::string_view prefix, const BuildingKind& k, int slot);
/// The six keys of `slot`, in the order of kPositionPrefixes.
[[nodiscard]] std::array<std::string, kPositionKeysPerSlot> slotKeys(const BuildingKind& k,
                                                                     int slot);

/// Entering build mode for a kind: the stored count (0 when absent) plus 1 goes
/// into the kind's count field and back under its count key. Returns the new count.
int32_t raiseCountKey(cw::Store& store, const BuildingKind& k);

} // namespace game
