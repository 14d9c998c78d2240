// label_clearance.h — labels pinned in the world give way to the interface.
//
//   inkRect          where a label's letters fall inside its box, as near as the
//                    engine can tell without the font (the frontend measures)
//   takesPlace       whether a screen's rect is a thing on the screen a label
//                    must not lie over (a panel, a button), not a wash over all
//   PinnedLabel      one world-space canvas as written: its items and targets
//   clearPinnedLabels drops every pinned label that would fall under a screen's
//                    control, text or panel, or under a label that outranks it
//
// A tree's name under the eat buttons, or "Stone" and "In reach: Stone" written
// over each other, read as neither. The screens always win; among labels, the
// higher sort order wins, then the one nearer the eye.
#pragma once

#include "engine/render_list.h"
#include "engine/ui.h"
#include "engine/ui_target.h"

#include <cstddef>
#include <vector>

namespace cw {

struct PinnedLabel {
    size_t itemBegin = 0, itemEnd = 0;     // its items in the list
    size_t targetBegin = 0, targetEnd = 0; // its targets, in drawing order
    int sortOrder = 0;
    float depth = 0;   // distance along the view
    Rect bounds;       // filled by clearPinnedLabels
    bool shown = true; // filled by clearPinnedLabels
};

[[nodiscard]] Rect inkRect(const UiLabel& l);
[[nodiscard]] bool takesPlace(const UiRect& r, float viewW, float viewH);
[[nodiscard]] bool overlaps(const Rect& a, const Rect& b);

/// `items` [0, count) holds the pinned labels' items first (as `labels` say),
/// the screens' after; `targets` is in drawing order, the labels' first. Items
/// and targets of a label given way are removed; `count` becomes what is kept.
/// `occupied` is scratch. Returns how many items the kept labels have: they
/// stay first in the list.
size_t clearPinnedLabels(std::vector<UiItem>& items, size_t& count, std::vector<UiTarget>& targets,
                         std::vector<PinnedLabel>& labels, std::vector<Rect>& occupied, float viewW,
                         float viewH);

} // namespace cw
