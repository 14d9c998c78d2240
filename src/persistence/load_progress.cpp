// load_progress.cpp — the store's progress keys into the shared values.
#include "persistence/load_progress.h"

#include "persistence/stored_keys.h"

namespace game {

void loadProgress(const cw::Store& store) {
    for (const FloatKey& k : kVitalKeys) *k.field = store.getFloat(k.key);
    *kLevelKey.field = store.getInt(kLevelKey.key);
    for (const IntKey& k : kInventoryKeys) *k.field = store.getInt(k.key);
    loadTools(store);
}

void loadTools(const cw::Store& store) {
    // A tier outside the category's range (0 when never crafted) leaves the
    // category's flags and counter as they are.
    for (const ToolKey& tool : kToolKeys) {
        const int32_t tier = store.getInt(tool.key);
        if (tier < 1 || tier > tool.tiers) continue;
        for (int t = 1; t <= tool.tiers; ++t) *tool.flags[static_cast<size_t>(t - 1)] = (t == tier);
        *tool.counter = tier;
    }
}

} // namespace game
