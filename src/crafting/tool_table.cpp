// tool_table.cpp — the per-category state and the two ways a tool comes in hand.
#include "crafting/tool_table.h"

#include "core/stored_key_names.h"
#include "platform/store.h"

namespace game {

namespace {

using TC = shared::ToolsChoys;

/// The shared state and stored key of one category, indexed by ToolCategory.
struct CategoryState {
    bool* flag;        // weaponBool, axeBool, kirkaBool: the category in hand
    int32_t* tier;     // weapons, axes, kirkes: the tier crafted last
    std::string_view key; // the stored copy of the tier
};
constexpr std::array<CategoryState, 3> kCategories{{
    {&TC::weaponBool, &TC::weapons, keys::Weapons},
    {&TC::axeBool, &TC::axes, keys::Axes},
    {&TC::kirkaBool, &TC::kirkes, keys::Kirkes},
}};

const CategoryState& category(ToolCategory c) { return kCategories[size_t(c)]; }

void setOnlyToolFlag(Tool t) {
    for (const ToolSpec& s : kTools) *s.flag = false;
    *spec(t).flag = true;
}

void setOnlyCategoryFlag(ToolCategory c) {
    for (const CategoryState& other : kCategories) *other.flag = false;
    *category(c).flag = true;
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
    const CategoryState& cat = category(s.category);
    *cat.tier = s.tier;
    setOnlyCategoryFlag(s.category);
    store.setInt(cat.key, *cat.tier);
    shared::Resources::woodResource -= s.wood;
    shared::Resources::stoneResource -= s.stone;
    shared::Resources::ironResource -= s.iron;
    shared::PlayerController::xpCount += s.xp;
}

} // namespace game
