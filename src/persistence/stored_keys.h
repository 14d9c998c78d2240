// stored_keys.h — every key of the stored settings outside the camp's own table.
//
//   keys::*            the key strings of groups 1 to 6 (core/stored_key_names.h)
//   kVitalKeys         the four vital floats and the shared field each mirrors
//   kLevelKey          the level integer and its field
//   kInventoryKeys     the seven inventory integers and their fields
//   kPlayerPlaceKeys   the six floats of the player's place, position then angles
//   kToolKeys          the three crafted-tool integers: tier counter, tier flags
//   StoredKey          one key with its type and group
//   allStoredKeys()    every key the game uses: groups 1 to 6 here, group 7
//                      (count keys and position records) from building_kinds.h
//
// Each key is always used with one type, so the tables carry it; the save and
// load actions walk these tables in their order.
#pragma once

#include "core/shared_state.h"
#include "core/stored_key_names.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {


struct FloatKey {
    std::string_view key;
    float* field;
};
struct IntKey {
    std::string_view key;
    int32_t* field;
};

namespace detail_keys {
using PC = shared::PlayerController;
using RS = shared::Resources;
using TC = shared::ToolsChoys;
} // namespace detail_keys

/// Saved and loaded in this order.
inline constexpr std::array<FloatKey, 4> kVitalKeys = {{
    {keys::Healt, &detail_keys::PC::healthCount},
    {keys::Food, &detail_keys::PC::foodCount},
    {keys::Water, &detail_keys::PC::waterCount},
    {keys::Energy, &detail_keys::PC::energyCount},
}};

inline constexpr IntKey kLevelKey = {keys::LVL, &detail_keys::PC::playerLVL};

/// Saved and loaded in this order; `worldCocosNumber` has no key.
inline constexpr std::array<IntKey, 7> kInventoryKeys = {{
    {keys::Wood, &detail_keys::RS::woodResource},
    {keys::Stone, &detail_keys::RS::stoneResource},
    {keys::Iron, &detail_keys::RS::ironResource},
    {keys::Meat, &detail_keys::RS::meatResource},
    {keys::Fish, &detail_keys::RS::fishResource},
    {keys::Bobbies, &detail_keys::RS::bobsResource},
    {keys::Cocos, &detail_keys::RS::cocosResource},
}};

/// Position x, y, z, then Euler angles x, y, z in degrees.
inline constexpr std::array<std::string_view, 6> kPlayerPlaceKeys = {
    keys::PlayerPosX, keys::PlayerPosY, keys::PlayerPosZ,
    keys::PlayerRotX, keys::PlayerRotY, keys::PlayerRotZ};

/// One crafted-tool category: its key holds the tier last crafted (1..tiers);
/// flags[t - 1] is the tool flag of tier t.
struct ToolKey {
    std::string_view key;
    int32_t* counter;
    std::array<bool*, 4> flags;
    int tiers;
};

inline constexpr std::array<ToolKey, 3> kToolKeys = {{
    {keys::Weapons, &detail_keys::TC::weapons,
     {&detail_keys::TC::dubina, &detail_keys::TC::dubina2, &detail_keys::TC::dubina3,
      &detail_keys::TC::dubina4},
     4},
    {keys::Axes, &detail_keys::TC::axes, {&detail_keys::TC::axe, &detail_keys::TC::axe2}, 2},
    {keys::Kirkes, &detail_keys::TC::kirkes, {&detail_keys::TC::kirka, &detail_keys::TC::kirka2},
     2},
}};

enum class KeyType : uint8_t { Int, Float };

struct StoredKey {
    std::string key;
    KeyType type;
    int group; // 1 progress, 2 vitals, 3 place, 4 inventory, 5 tools, 6 build counter, 7 camp
};

/// Every key of the seven groups: 3 + 5 + 6 + 7 + 3 + 1 + (15 count keys + 390
/// position keys).
[[nodiscard]] std::vector<StoredKey> allStoredKeys();

} // namespace game
