// stored_key_names.h — the key strings of the stored settings outside the camp's
// own table, each written once.
//
//   keys::*   groups 1 to 6: progress marks, vitals and level, the player's place,
//             inventory, crafted tools, build counter
//
// Every component that reads or writes one of these keys names it from here, so a
// key renamed on one side cannot silently stop a save from loading. The tables
// that walk them with their types and fields are in persistence/stored_keys.h.
#pragma once

#include <string_view>

namespace game {

namespace keys {
// Group 1: progress marks (integers)
inline constexpr std::string_view Done = "Done";
inline constexpr std::string_view IsPlayerSaved = "IsPlayerSaved";
inline constexpr std::string_view TutorialDone = "TutorialDone";
// Group 2: vitals (floats) and level (integer)
inline constexpr std::string_view Healt = "Healt";
inline constexpr std::string_view Food = "Food";
inline constexpr std::string_view Water = "Water";
inline constexpr std::string_view Energy = "Energy";
inline constexpr std::string_view LVL = "LVL";
// Group 3: the player's place (floats)
inline constexpr std::string_view PlayerPosX = "PlayerPosX";
inline constexpr std::string_view PlayerPosY = "PlayerPosY";
inline constexpr std::string_view PlayerPosZ = "PlayerPosZ";
inline constexpr std::string_view PlayerRotX = "PlayerRotX";
inline constexpr std::string_view PlayerRotY = "PlayerRotY";
inline constexpr std::string_view PlayerRotZ = "PlayerRotZ";
// Group 4: inventory (integers)
inline constexpr std::string_view Wood = "Wood";
inline constexpr std::string_view Stone = "Stone";
inline constexpr std::string_view Iron = "Iron";
inline constexpr std::string_view Meat = "Meat";
inline constexpr std::string_view Fish = "Fish";
inline constexpr std::string_view Bobbies = "Bobbies";
inline constexpr std::string_view Cocos = "Cocos";
// Group 5: crafted tools (integers, the tier last crafted)
inline constexpr std::string_view Weapons = "Weapons";
inline constexpr std::string_view Axes = "Axes";
inline constexpr std::string_view Kirkes = "Kirkes";
// Group 6: build counter (integer; written, never read)
inline constexpr std::string_view Buildings = "Buildings";
} // namespace keys

} // namespace game
