// kirks_invent_choys.cpp — the row's slots in tier order, read against the tier counter.
#include "crafting/kirks_invent_choys.h"

#include "core/shared_state.h"
#include "crafting/inventory_row.h"

namespace game {

void KirksInventChoys::update() {
    const InventoryRowSlot slots[] = {
        {shared::ToolsChoys::kirka, &kirka},
        {shared::ToolsChoys::kirka2, &kirka2},
    };
    updateInventoryRow(slots, enabledImage, shared::ToolsChoys::kirkes);
}

} // namespace game
