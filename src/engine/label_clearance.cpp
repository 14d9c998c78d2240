// label_clearance.cpp — which pinned labels show, and dropping the rest.
//
//   inkRect / takesPlace / overlaps   the rectangles compared
//   boundsOf                          a label's drawn extent (its backs and letters)
//   decide                            screens first, then labels by rank
//   compact                           the kept items and targets moved forward
#include "engine/label_clearance.h"

#include <algorithm>
#include <utility>

namespace cw {

namespace {

// A letter of the game's font is a little over half its height wide on average.
constexpr float kLetterWidth = 0.55f, kLineHeight = 1.2f;
// Washes over the whole view (night, the dim behind a dialog) take no place of
// their own; what they dim stays where it is.
constexpr float kWash = 0.9f;
constexpr float kSolid = 0.3f;

Rect unite(const Rect& a, const Rect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect boundsOf(const std::vector<UiItem>& items, const PinnedLabel& l) {
    Rect b;
    for (size_t i = l.itemBegin; i < l.itemEnd; ++i) {
        const UiItem& it = items[i];
        if (it.kind == UiItem::Kind::Label) {
            if (!it.label.text.empty()) b = unite(b, inkRect(it.label));
        } else if (it.rect.color.a > 0.05f) {
            b = unite(b, {it.rect.x, it.rect.y, it.rect.w, it.rect.h});
        }
    }
    return b;
}

bool clearOf(const Rect& r, const std::vector<Rect>& taken) {
    return std::none_of(taken.begin(), taken.end(), [&](const Rect& t) { return overlaps(r, t); });
}

/// Marks each label shown or not; `occupied` starts with the screens' places
/// and gains each label kept.
void decide(const std::vector<UiItem>& items, std::vector<PinnedLabel>& labels,
            std::vector<Rect>& occupied) {
    for (PinnedLabel& l : labels)
        l.bounds = boundsOf(items, l);
    std::sort(labels.begin(), labels.end(), [](const PinnedLabel& a, const PinnedLabel& b) {
        return a.sortOrder != b.sortOrder ? a.sortOrder > b.sortOrder : a.depth < b.depth;
    });
    for (PinnedLabel& l : labels) {
        l.shown = l.bounds.w <= 0 || clearOf(l.bounds, occupied);
        if (l.shown && l.bounds.w > 0) occupied.push_back(l.bounds);
    }
    std::sort(labels.begin(), labels.end(),
              [](const PinnedLabel& a, const PinnedLabel& b) { return a.itemBegin < b.itemBegin; });
}

template <class T, class Range>
size_t compact(std::vector<T>& v, size_t end, const std::vector<PinnedLabel>& labels, Range range) {
    size_t to = 0, from = 0;
    for (const PinnedLabel& l : labels) {
        const auto [b, e] = range(l);
        for (; from < b; ++from)
            std::swap(v[to++], v[from]);
        if (l.shown)
            for (; from < e; ++from)
                std::swap(v[to++], v[from]);
        from = e;
    }
    for (; from < end; ++from)
        std::swap(v[to++], v[from]);
    return to;
}

} // namespace

Rect inkRect(const UiLabel& l) {
    size_t lines = 1, longest = 0, run = 0;
    for (char c : l.text) {
        if (c == '\n') {
            ++lines;
            run = 0;
            continue;
        }
        // Count letters, not the bytes of a UTF-8 sequence.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) longest = std::max(longest, ++run);
    }
    const float w = std::min(l.w, static_cast<float>(longest) * l.size * kLetterWidth);
    const float h = std::min(l.h, static_cast<float>(lines) * l.size * kLineHeight);
    const float x = l.align < 0 ? l.x : (l.align > 0 ? l.x + l.w - w : l.x + (l.w - w) * 0.5f);
    return {x, l.y + (l.h - h) * 0.5f, w, h};
}

bool takesPlace(const UiRect& r, float viewW, float viewH) {
    if (r.color.a < kSolid && r.icon < 0) return false;
    return !(r.w >= viewW * kWash && r.h >= viewH * kWash);
}

bool overlaps(const Rect& a, const Rect& b) {
    return std::min(a.x + a.w, b.x + b.w) > std::max(a.x, b.x) &&
           std::min(a.y + a.h, b.y + b.h) > std::max(a.y, b.y);
}

size_t clearPinnedLabels(std::vector<UiItem>& items, size_t& count, std::vector<UiTarget>& targets,
                         std::vector<PinnedLabel>& labels, std::vector<Rect>& occupied, float viewW,
                         float viewH) {
    if (labels.empty()) return 0;
    occupied.clear();
    for (size_t i = labels.back().itemEnd; i < count; ++i) {
        const UiItem& it = items[i];
        if (it.kind == UiItem::Kind::Label) {
            if (!it.label.text.empty()) occupied.push_back(inkRect(it.label));
        } else if (takesPlace(it.rect, viewW, viewH)) {
            occupied.push_back({it.rect.x, it.rect.y, it.rect.w, it.rect.h});
        }
    }
    // A control the scene drew see-through still takes its place under a finger.
    for (size_t i = labels.back().targetEnd; i < targets.size(); ++i)
        occupied.push_back(targets[i].rect);
    decide(items, labels, occupied);
    count = compact(items, count, labels, [](const PinnedLabel& l) {
        return std::pair{l.itemBegin, l.itemEnd};
    });
    targets.resize(compact(targets, targets.size(), labels, [](const PinnedLabel& l) {
        return std::pair{l.targetBegin, l.targetEnd};
    }));
    size_t kept = 0;
    for (const PinnedLabel& l : labels)
        kept += l.shown ? l.itemEnd - l.itemBegin : 0;
    return kept;
}

} // namespace cw
