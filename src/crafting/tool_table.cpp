// tool_table.cpp — the per-category state and the two ways a tool comes in hand.
#include "crafting/tool_table.h"

#include "platform/store.h"

namespace game {

bool& categoryFlag(ToolCategory c) {
    switch (c) {
    case ToolCategory::Weapon: return shared::ToolsChoys::weaponBool;
    case ToolCategory::Axe: return shared::ToolsChoys::axeBool;
    case ToolCategory::Pickaxe: break;
    }
    return shared::ToolsChoys::kirkaBool;
}

int32_t& tierCounter(ToolCategory c) {
    switch (c) {
    case ToolCategory::Weapon: return shared::ToolsChoys::weapons;
    case ToolCategory::Axe: return shared::ToolsChoys::axes;
    case ToolCategory::Pickaxe: break;
    }
    return shared::ToolsChoys::kirkes;
}

std::string_view tierKey(ToolCategory c) {
    switch (c) {
    case ToolCategory::Weapon: return "Weapons";
    case ToolCategory::Axe: return "Axes";
    case ToolCategory::Pickaxe: break;
    }
    return "Kirkes";
}

namespace {

void setOnlyToolFlag(Tool t) {
    for (const ToolSpec& s : kTools) *s.flag = false;
    *spec(t).flag = true;
}

void setOnlyCategoryFlag(ToolCategory c) {
    for (ToolCategory other : {ToolCategory::Weapon, ToolCategory::Axe, ToolCategory::Pickaxe})
        categoryFlag(other) = false;
    categoryFlag(c) = true;
}

} // namespace

void holdTool(Tool t) {
    setOnlyToolFlag(t);
    setOnlyCategoryFlag(spec(t).category);
}

void craftTool(Tool t, cw::Store& store) {
    const ToolSpec& s = spec(t);
    setOnlyToolFlag(t);
    shared::OnVerstackEnter::onVerstackEnter = false;
    // The counter keeps the tier crafted last, even when it is lower than before.
    int32_t& tier = tierCounter(s.category);
    tier = s.tier;
    setOnlyCategoryFlag(s.category);
    store.setInt(tierKey(s.category), tier);
    shared::Resources::woodResource -= s.wood;
    shared::Resources::stoneResource -= s.stone;
    shared::Resources::ironResource -= s.iron;
    shared::PlayerController::xpCount += s.xp;
}

} // namespace game
