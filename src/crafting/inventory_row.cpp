// inventory_row.cpp — selection pass, highlight, tier pass.
#include "crafting/inventory_row.h"

#include "engine/object.h"

namespace game {

namespace {

// Sets which slots of a tool row are visible, first from the held flags and then from the tier
// counter, which has the last word.
void show(const cw::ObjRef* ref, bool visible) {
    if (auto* o = ref->get()) o->setActive(visible);
}

} // namespace

void updateInventoryRow(std::span<const InventoryRowSlot> slots, const cw::Ref<cw::Image>& highlight,
                        int32_t tier) {
    bool anyHeld = false;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i].held) continue;
        for (size_t k = 0; k < slots.size(); ++k) show(slots[k].slot, k == i);
        anyHeld = true;
        break;
    }
    if (auto* img = highlight.get()) img->enabled = anyHeld;
    // Tier 0 hides even a held tool's slot. Testing tier >= 1 before the cast keeps negatives from
    // wrapping; tier 2 shows slots[1].
    if (tier == 0) {
        for (const InventoryRowSlot& s : slots) show(s.slot, false);
    } else if (tier >= 1 && size_t(tier) <= slots.size()) {
        show(slots[size_t(tier) - 1].slot, true);
    }
}

} // namespace game
