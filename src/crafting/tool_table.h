// tool_table.h — the eight tools the workbench makes, in one table.
//
//   ToolCategory        club (weapon), axe, pickaxe
//   ToolSpec            one tool: category, tier, what crafting it spends and awards,
//                       its flag in the shared tool state
//   kTools              the eight tools, in the order the hand and the rows test them
//   holdTool            the tool in hand: its flag and its category flag alone set
//   craftTool           the whole craft action of the workbench
#pragma once

#include "core/shared_state.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cw {
class Store;
}

namespace game {

enum class ToolCategory : uint8_t { Weapon, Axe, Pickaxe };

/// Index into kTools; also the order in which the hand picks the first held tool.
enum class Tool : uint8_t { Dubina, Dubina2, Dubina3, Dubina4, Axe, Axe2, Kirka, Kirka2 };
inline constexpr size_t kToolCount = 8;

struct ToolSpec {
    std::string_view name; // the craft and equip action, and the hand model's tag
    ToolCategory category;
    int32_t tier;
    int32_t wood, stone, iron; // spent by the craft action
    float xp;                  // added to the experience by the craft action
    bool* flag;                // the shared flag: this tool is in hand
};

// Pointers to class-wide fields are constant, so the table is too.
inline constexpr std::array<ToolSpec, kToolCount> kTools{{
    {"Dubina", ToolCategory::Weapon, 1, 2, 0, 0, 0.25f, &shared::ToolsChoys::dubina},
    {"Dubina2", ToolCategory::Weapon, 2, 3, 2, 0, 0.25f, &shared::ToolsChoys::dubina2},
    {"Dubina3", ToolCategory::Weapon, 3, 4, 4, 0, 0.3f, &shared::ToolsChoys::dubina3},
    {"Dubina4", ToolCategory::Weapon, 4, 1, 1, 4, 0.35f, &shared::ToolsChoys::dubina4},
    {"Axe", ToolCategory::Axe, 1, 2, 0, 0, 0.1f, &shared::ToolsChoys::axe},
    {"Axe2", ToolCategory::Axe, 2, 2, 2, 0, 0.15f, &shared::ToolsChoys::axe2},
    {"Kirka", ToolCategory::Pickaxe, 1, 3, 0, 0, 0.1f, &shared::ToolsChoys::kirka},
    {"Kirka2", ToolCategory::Pickaxe, 2, 3, 3, 0, 0.15f, &shared::ToolsChoys::kirka2},
}};

[[nodiscard]] constexpr const ToolSpec& spec(Tool t) { return kTools[size_t(t)]; }

/// Puts `t` in hand: its flag and its category's flag true, every other tool and
/// category flag false. Nothing else changes (the equip action).
void holdTool(Tool t);

/// The craft action: takes `t` in hand, closes the workbench, records the tier in the
/// shared state and under its stored key, spends the materials and adds the
/// experience. It tests nothing; the craft entry's button is the only gate, so the
/// counters may go below 0.
void craftTool(Tool t, cw::Store& store);

} // namespace game
