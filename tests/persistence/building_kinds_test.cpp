// building_kinds_test.cpp — the building-kind table and the list of stored keys:
// distinct keys, the suffix quirks, restore order, count keys raised by build mode.
#include "persistence/building_kinds.h"
#include "persistence/stored_keys.h"

#include "core/shared_state.h"
#include "platform/store.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using game::BuildKind;
using game::buildingKind;
using game::positionKey;

TEST(BuildingKindsTest, AllThreeHundredNinetyPositionKeysAreDistinct) {
    std::map<std::string, std::string> owner; // key -> kind and slot that made it
    int total = 0;
    for (const game::BuildingKind& k : game::buildingKinds()) {
        for (int slot = 1; slot <= k.slots; ++slot) {
            // Slots count from 1 and each gives six keys, so the 65 slots of all kinds make 65 * 6
            // = 390.
            for (const std::string& key : game::slotKeys(k, slot)) {
                ++total;
                std::string who = std::string(k.kind) + " slot " + std::to_string(slot);
                // emplace leaves an existing entry alone and returns it, so on a clash the message
                // names both the first owner and the newcomer.
                auto [it, fresh] = owner.emplace(key, who);
                EXPECT_TRUE(fresh) << key << " made by " << it->second << " and " << who;
            }
        }
    }
    // total counts every key made and the map keeps the distinct ones; the two agree only without
    // a clash. A clash would let one building overwrite another's stored place.
    EXPECT_EQ(total, 390);
    EXPECT_EQ(owner.size(), 390u);
}

TEST(BuildingKindsTest, EveryStoredKeyIsDistinctAndHasOneType) {
    std::set<std::string> seen;
    std::map<int, int> perGroup;
    for (const game::StoredKey& k : game::allStoredKeys()) {
        EXPECT_TRUE(seen.insert(k.key).second) << "duplicate key " << k.key;
        ++perGroup[k.group];
    }
    // Comparing whole maps also fails on a group too many or too few. In group 7, 390 are the
    // position keys of the test above, and 15 equals the number of building kinds.
    EXPECT_EQ(perGroup, (std::map<int, int>{
                            {1, 3}, {2, 5}, {3, 6}, {4, 7}, {5, 3}, {6, 1}, {7, 15 + 390}}));
}

TEST(BuildingKindsTest, SlotKeysFollowTheStoredSpelling) {
    struct Case {
        BuildKind kind;
        int slot;
        // The plain rule gives slot 1 no suffix and slot n the suffix n - 1, so Koster's slot 2
        // ends in 1. Where that would spell another kind's key, one side gives way: WoodWall slot
        // 3 takes 20, whereas StoneWall slot 3 keeps 2 and StoneWall2 starts at 20. Stored places
        // are found by these exact strings, so a tidier spelling would lose them.
        const char* xPosKey;
    } cases[] = {
        {BuildKind::Koster, 1, "xPosKoster"},
        {BuildKind::Koster, 2, "xPosKoster1"},
        {BuildKind::WoodWall, 2, "xPosWoodWall1"},
        {BuildKind::WoodWall, 3, "xPosWoodWall20"}, // not "2": that is WoodWall2's first slot
        {BuildKind::WoodWall, 4, "xPosWoodWall3"},
        {BuildKind::WoodWall, 10, "xPosWoodWall9"},
        {BuildKind::BigWoodWall, 3, "xPosBigWoodWall20"},
        {BuildKind::BigWoodWall, 7, "xPosBigWoodWall6"},
        {BuildKind::WoodWall2, 1, "xPosWoodWall2"},
        {BuildKind::BigWoodWall2, 1, "xPosBigWoodWall2"},
        {BuildKind::StoneWall, 3, "xPosStoneWall2"},   // the third stone wall...
        {BuildKind::StoneWall2, 1, "xPosStoneWall20"}, // ...so the first StoneWall2 is "0"
        {BuildKind::StoneWall2, 2, "xPosStoneWall21"},
        {BuildKind::StoneWall, 8, "xPosStoneWall7"},
        {BuildKind::Workshop, 2, "xPosWorkshop1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(positionKey("xPos", buildingKind(c.kind), c.slot), c.xPosKey);

    // Position comes before rotation, x to z within each; code that indexes the array relies on
    // this order.
    EXPECT_EQ(game::slotKeys(buildingKind(BuildKind::WoodWall), 3),
              (std::array<std::string, 6>{"xPosWoodWall20", "yPosWoodWall20", "zPosWoodWall20",
                                          "xRotWoodWall20", "yRotWoodWall20", "zRotWoodWall20"}));
}

TEST(BuildingKindsTest, RowsCarryTheirCountKeysFieldsRecordersAndTemplates) {
    struct Case {
        BuildKind kind;
        const char* countKey;
        // Compared by address, so a row has to point at this very counter, not at one that holds
        // an equal value.
        int32_t* field;
        int slots;
        // Recorder and template names differ from the kind in several rows: Koster has
        // BuildPositions and Fire, BigWoodWall2 has BigWoodWall1. They are compared letter for
        // letter, Worksop included.
        const char* recorder;
        const char* templ;
        int order;
    } cases[] = {
        {BuildKind::Koster, "KosterBuildings", &game::shared::SaveLoad::kosterBuildNum, 3,
         "BuildPositions", "Fire", 1},
        {BuildKind::Platform, "Platform", &game::shared::SaveLoad::platformBuildNum, 3, "Platform",
         "platform", 9},
        {BuildKind::House1, "House1Buildings", &game::shared::SaveLoad::house1BuildNum, 3, "House1",
         "House1", 2},
        {BuildKind::House4, "House4Buildings", &game::shared::SaveLoad::house4BuildNum, 3, "House4",
         "House4", 5},
        {BuildKind::Workshop, "Workshop", &game::shared::SaveLoad::workshopBuildNum, 2, "Workshop",
         "Worksop", 6},
        {BuildKind::Tower, "Tower", &game::shared::SaveLoad::towerBuildNum, 3, "Tower", "tower", 8},
        {BuildKind::WoodWall, "WoodWall", &game::shared::SaveLoad::woodWallBuildNum, 10, "WoodWall",
         "woodWall", 10},
        {BuildKind::StoneWall2, "StoneWall2", &game::shared::SaveLoad::stoneWall2BuildNum, 3,
         "StoneWall2", "stoneWall2", 13},
        {BuildKind::BigWoodWall, "BigWoodWall", &game::shared::SaveLoad::bigWoodWallBuildNum, 10,
         "BigWoodWall", "bigWoodWall", 14},
        {BuildKind::BigWoodWall2, "BigWoodWall2", &game::shared::SaveLoad::bigWoodWall2BuildNum, 3,
         "BigWoodWall1", "bigWoodWall2", 15},
    };
    for (const Case& c : cases) {
        const game::BuildingKind& k = buildingKind(c.kind);
        SCOPED_TRACE(std::string(k.kind));
        EXPECT_EQ(k.countKey, c.countKey);
        EXPECT_EQ(k.countField, c.field);
        EXPECT_EQ(k.slots, c.slots);
        EXPECT_EQ(k.recorder, c.recorder);
        EXPECT_EQ(k.templateField, c.templ);
        EXPECT_EQ(k.restoreOrder, c.order);
        // The lookup by name returns the table's own row, not a copy, hence the pointer
        // comparison.
        EXPECT_EQ(game::findBuildingKind(k.kind), &k);
    }
    // An unknown name gives null, so a caller has to check before using the row.
    EXPECT_EQ(game::findBuildingKind("Campfire"), nullptr);

    int slots = 0;
    std::set<int32_t*> fields;
    for (const game::BuildingKind& k : game::buildingKinds()) {
        slots += k.slots;
        fields.insert(k.countField);
    }
    EXPECT_EQ(slots, 65);
    EXPECT_EQ(fields.size(), 15u) << "each kind counts in a field of its own";
}

TEST(BuildingKindsTest, RestoreOrderPutsCampfiresFirstAndPlatformsAfterTowers) {
    std::vector<std::string_view> order;
    for (const game::BuildingKind* k : game::kindsInRestoreOrder()) order.push_back(k->kind);
    // The restoreOrder numbers run from 1 along this list, for example Tower 8 and Platform 9. The
    // comparison checks length as well, so a new kind must be added here.
    EXPECT_EQ(order, (std::vector<std::string_view>{
                         "Koster", "House1", "House2", "House3", "House4", "Workshop",
                         "WaterCollector", "Tower", "Platform", "WoodWall", "WoodWall2",
                         "StoneWall", "StoneWall2", "BigWoodWall", "BigWoodWall2"}));
}

TEST(BuildingKindsTest, RaisingACountKeyCountsFromTheStoredValue) {
    cw::MemoryStore store;
    // The counter in memory is 0 while the store holds 1, as after a restart. Counting from memory
    // would give 1 and name slot 1 again; counting from the store gives 2.
    game::shared::SaveLoad::workshopBuildNum = 0;
    store.setInt("Workshop", 1); // a workshop from an earlier run
    EXPECT_EQ(game::raiseCountKey(store, buildingKind(BuildKind::Workshop)), 2);
    EXPECT_EQ(store.getInt("Workshop"), 2);
    EXPECT_EQ(game::shared::SaveLoad::workshopBuildNum, 2);
    // Static state, cleared so that later tests do not see this count.
    game::shared::SaveLoad::workshopBuildNum = 0;
}

} // namespace
