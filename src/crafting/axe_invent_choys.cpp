// axe_invent_choys.cpp — the row's slots in tier order, read against the tier counter.
#include "crafting/axe_invent_choys.h"

#include "core/shared_state.h"
#include "crafting/inventory_row.h"

namespace game {

void AxeInventChoys::update() {
    const InventoryRowSlot slots[] = {
        {shared::ToolsChoys::axe, &axe},
        {shared::ToolsChoys::axe2, &axe2},
    };
    updateInventoryRow(slots, enabledImage, shared::ToolsChoys::axes);
}

} // namespace game
