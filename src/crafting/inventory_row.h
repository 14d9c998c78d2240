// inventory_row.h — the frame pass shared by the three inventory rows.
//
// A row holds one inventory slot per tier of a tool category. Each frame:
//   1 selection: the first held tool of the row (tier order) shows its slot and
//     hides the others; with none held the slots stay as they are;
//   2 the highlight is on exactly when one of the row's tools is held;
//   3 tier: by the category's tier counter, 0 hides every slot, 1..top shows that
//     tier's slot, any other value changes nothing.
// In play this leaves only the slot of the last crafted tier.
#pragma once

#include "engine/handle.h"
#include "engine/ui.h"

#include <cstdint>
#include <span>

namespace game {

struct InventoryRowSlot {
    bool held;         // the tool's flag
    const cw::ObjRef* slot;
};

void updateInventoryRow(std::span<const InventoryRowSlot> slots, const cw::Ref<cw::Image>& highlight,
                        int32_t tier);

} // namespace game
