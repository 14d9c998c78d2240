// weap_invent_choys.cpp — the row's slots in tier order, read against the tier counter.
#include "crafting/weap_invent_choys.h"

#include "core/shared_state.h"
#include "crafting/inventory_row.h"

namespace game {

void WeapInventChoys::update() {
    const InventoryRowSlot slots[] = {
        {shared::ToolsChoys::dubina, &dubina},
        {shared::ToolsChoys::dubina2, &dubina2},
        {shared::ToolsChoys::dubina3, &dubina3},
        {shared::ToolsChoys::dubina4, &dubina4},
    };
    updateInventoryRow(slots, enabledImage, shared::ToolsChoys::weapons);
}

} // namespace game
