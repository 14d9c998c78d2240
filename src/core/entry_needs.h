// entry_needs.h — what a craft or build menu entry shows about its requirements.
//
//   labelAmount / labelLevel   an amount, or "LVL n", in its label (once at start)
//   testNeed     one material: the label white and true while the stock covers
//                it, pure red and false while it falls short
//   testLevel    the lock picture and level badge shown while the player's level
//                is below the entry's; true once it is reached
//
// The workbench entries and the build menu entries follow the same rules, so a
// need reads the same on both screens.
#pragma once

#include "engine/handle.h"
#include "engine/ui.h"

#include <cstdint>

namespace game::entry {

/// Writes `amount` in decimal digits into `label` (nothing when the label is gone).
void labelAmount(const cw::Ref<cw::Text>& label, int32_t amount);
/// Writes "LVL " and `level` into `label`.
void labelLevel(const cw::Ref<cw::Text>& label, int32_t level);

/// True when `have` covers `need`; colours `label` white if so, pure red if not.
[[nodiscard]] bool testNeed(int32_t have, int32_t need, const cw::Ref<cw::Text>& label);

/// True when the player's level has reached `level`; shows `lockImage` and
/// `lvlImage` while it has not, hides them once it has.
[[nodiscard]] bool testLevel(int32_t level, const cw::ObjRef& lockImage, const cw::ObjRef& lvlImage);

} // namespace game::entry
