// stored_keys.cpp — the list of every stored key, groups 1 to 7.
#include "persistence/stored_keys.h"

#include "persistence/building_kinds.h"

namespace game {

// Builds one flat list of stored keys with their type and group, walking the same tables that
// saving, loading and building records use, so a new table row appears here by itself. A key
// outside those tables, such as Done, needs its own line.
std::vector<StoredKey> allStoredKeys() {
    std::vector<StoredKey> out;
    auto add = [&](std::string_view key, KeyType type, int group) {
        out.push_back({std::string(key), type, group});
    };
    add(keys::Done, KeyType::Int, 1);
    add(keys::IsPlayerSaved, KeyType::Int, 1);
    add(keys::TutorialDone, KeyType::Int, 1);
    for (const FloatKey& k : kVitalKeys) add(k.key, KeyType::Float, 2);
    add(kLevelKey.key, KeyType::Int, 2);
    for (std::string_view k : kPlayerPlaceKeys) add(k, KeyType::Float, 3);
    for (const IntKey& k : kInventoryKeys) add(k.key, KeyType::Int, 4);
    for (const ToolKey& k : kToolKeys) add(k.key, KeyType::Int, 5);
    add(keys::Buildings, KeyType::Int, 6);
    for (const BuildingKind& kind : buildingKinds()) {
        // A kind adds its count key plus six keys per slot, so one with 10 slots adds 61 entries.
        add(kind.countKey, KeyType::Int, 7);
        for (int slot = 1; slot <= kind.slots; ++slot)
            for (std::string_view prefix : kPositionPrefixes)
                add(positionKey(prefix, kind, slot), KeyType::Float, 7);
    }
    return out;
}

} // namespace game
