// dev_overlay.cpp — gathering the overlay's text and laying it out in three columns.
#include "app/frontend/dev_overlay.h"

#include "engine/object.h"
#include "engine/registry.h"
#include "platform/store.h"
#include "engine/world.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace cw::desktop {

namespace {

// Turns the live world, the registry's static fields and the store into three columns of text, and
// draws them as interface items over the frame. An event first goes through handle, which flips
// visibility or moves one column's scroll; update then refills the sections and append turns the
// visible rows into rectangles and labels. Both return at once while the overlay is hidden, so the
// sections keep their last contents until it is shown again. Scrolling and drawing share the same
// row count and column shares, which keeps the clamped range and the pointer's column in step with
// the picture.
constexpr float kTitleH = 34, kLineH = 17, kTextSize = 14, kMargin = 10;
constexpr float kColumnShare[kDevColumns] = {0.4f, 0.3f, 0.3f}; // of the width

// Sizes are written for a 720-pixel-high view: 1440 gives 2, and anything under 360 stays at 0.5.
float scaleOf(int h) { return std::max(static_cast<float>(h) / 720.0f, 0.5f); }

// Depth-first, a parent before its children, so indentation alone shows the tree. The indent stops
// growing at depth 12 (24 spaces), but deeper objects are still listed; child ids that resolve to
// null are skipped.
void objectLines(const GameObject& o, int depth, std::vector<std::string>& out) {
    std::string line(static_cast<size_t>(std::min(depth, 12)) * 2, ' ');
    line += o.name.empty() ? "(unnamed)" : o.name;
    if (!o.activeSelf()) {
        line += "  [off]";
    } else if (!o.activeInHierarchy()) {
        line += "  [off above]";
    }
    if (o.tag != "Untagged") line += "  #" + o.tag;
    out.push_back(std::move(line));
    for (ObjectId c : o.children())
        if (const GameObject* child = resolveObject(c)) objectLines(*child, depth + 1, out);
}

std::string storeValue(const Store::Value& v) {
    if (const auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(std::get<float>(v)));
    return buf;
}

/// `text` cut to about what fits in `width` pixels at `size` (proportional
/// glyphs average a little over half their height), on a character boundary.
std::string fitted(const std::string& text, float width, float size) {
    // Room is counted in bytes, not characters, so non-ASCII text is cut earlier. A width of 492
    // at size 14 gives 492 / 7.84, hence 62 bytes; the floor of 4 keeps the subtraction below from
    // wrapping.
    const auto room = static_cast<size_t>(std::max(width / (0.56f * size), 4.0f));
    if (text.size() <= room) return text;
    size_t cut = room - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "\u2026";
}

UiItem rectItem(float x, float y, float w, float h, Color c) {
    UiItem it;
    it.kind = UiItem::Kind::Rect;
    it.rect = {x, y, w, h, c, 1, false, false};
    return it;
}

UiItem labelItem(float x, float y, float w, float h, const std::string& text, float size, Color c, bool bold) {
    UiItem it;
    it.kind = UiItem::Kind::Label;
    it.label = {x, y, w, h, text, c, size, -1, bold};
    return it;
}

} // namespace

void collectDevInfo(const World& world, const Store* store, std::array<DevSection, kDevColumns>& out) {
    // Only the lines are cleared: each section's scroll survives the refill, so the view doesn't
    // jump to the top on every update.
    for (DevSection& s : out) s.lines.clear();

    std::vector<std::string>& objects = out[kDevObjects].lines;
    world.forEachObject([&](GameObject& o) {
        // Starting from parentless objects only lists each child once, under its parent, through
        // the recursion.
        if (!o.parent()) objectLines(o, 0, objects);
    });
    out[kDevObjects].title = "Objects (" + std::to_string(world.objectCount()) + ")";

    std::vector<std::string>& shared = out[kDevShared].lines;
    for (const StaticField& f : Registry::global().staticFields()) shared.push_back(f.owner + "." + f.name + " = " + f.format());
    std::sort(shared.begin(), shared.end());
    out[kDevShared].title = "Shared state (" + std::to_string(shared.size()) + ")";

    std::vector<std::string>& saved = out[kDevStore].lines;
    if (store) {
        for (const auto& [key, value] : store->snapshot()) saved.push_back(key + " = " + storeValue(value));
        std::sort(saved.begin(), saved.end());
    }
    out[kDevStore].title = store ? "Store (" + std::to_string(saved.size()) + ")" : "Store (none)";
}

int DevOverlay::rowsFor(int viewH) {
    const float s = scaleOf(viewH);
    // The title band and both margins come off first: at 720 high, (720 - 54) / 17 gives 39 whole
    // rows.
    return std::max(1, static_cast<int>((static_cast<float>(viewH) - (kTitleH + 2 * kMargin) * s) / (kLineH * s)));
}

DevColumn DevOverlay::columnAt(float x, int viewW) {
    float edge = 0;
    for (int c = 0; c < kDevColumns; ++c) {
        edge += kColumnShare[c] * static_cast<float>(viewW);
        if (x < edge) return static_cast<DevColumn>(c);
    }
    // Reached when x is at or past the right edge, or when rounding leaves the summed shares just
    // short of it.
    return kDevStore;
}

void DevOverlay::scroll(DevColumn c, int by, int viewH) {
    DevSection& s = sections_[c];
    // The last page stays full: 100 lines with 39 rows stop at 61. A list shorter than the view
    // gives 0, which also keeps the clamp's bounds in order.
    const int last = std::max(0, static_cast<int>(s.lines.size()) - rowsFor(viewH));
    s.scroll = std::clamp(s.scroll + by, 0, last);
}

bool DevOverlay::handle(const SDL_Event& e, int viewW, int viewH) {
    // Kept for update, which gets no view size but has to clamp the scrolls.
    lastViewH_ = viewH;
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1) {
        // Key repeats are swallowed without toggling, so holding F1 doesn't make the overlay
        // flicker.
        if (!e.key.repeat) visible_ = !visible_;
        return true;
    }
    if (!visible_) return false;
    if (e.type == SDL_MOUSEMOTION) {
        pointerX_ = e.motion.x;
        return false; // the game still follows the pointer
    }
    if (e.type == SDL_MOUSEWHEEL) {
        // SDL reports a wheel turn away from the user as positive, hence the minus: it moves three
        // lines towards the top.
        scroll(columnAt(static_cast<float>(pointerX_), viewW), -3 * e.wheel.y, viewH);
        return true;
    }
    if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_PAGEUP || e.key.keysym.sym == SDLK_PAGEDOWN)) {
        const int page = rowsFor(viewH) - 1;
        scroll(columnAt(static_cast<float>(pointerX_), viewW), e.key.keysym.sym == SDLK_PAGEUP ? -page : page, viewH);
        return true;
    }
    return false;
}

void DevOverlay::update(const World& world, const Store* store) {
    if (!visible_) return;
    collectDevInfo(world, store, sections_);
    // Lists shrink (objects destroyed): keep the scroll within them.
    for (int c = 0; c < kDevColumns; ++c) scroll(static_cast<DevColumn>(c), 0, lastViewH_);
}

void DevOverlay::append(RenderList& list) const {
    if (!visible_) return;
    const int w = list.viewportW, h = list.viewportH;
    const float s = scaleOf(h), fw = static_cast<float>(w), fh = static_cast<float>(h);
    const int rows = rowsFor(h);
    list.ui.push_back(rectItem(0, 0, fw, fh, {0.02f, 0.03f, 0.05f, 0.78f}));
    float x = 0;
    for (int c = 0; c < kDevColumns; ++c) {
        const DevSection& sec = sections_[c];
        const float cw = kColumnShare[c] * fw;
        const float left = x + kMargin * s, width = cw - 2 * kMargin * s;
        if (c > 0) list.ui.push_back(rectItem(x, kMargin * s, 1, fh - 2 * kMargin * s, {1, 1, 1, 0.15f}));
        std::string title = sec.title;
        // The range shown counts from 1: scroll 61 with 39 rows of 100 lines reads "62-100".
        if (static_cast<int>(sec.lines.size()) > rows)
            title += "  " + std::to_string(sec.scroll + 1) + "-" +
                     std::to_string(std::min(sec.scroll + rows, static_cast<int>(sec.lines.size())));
        list.ui.push_back(labelItem(left, kMargin * s, width, kTitleH * s, title, 18 * s, {1, 0.85f, 0.4f, 1}, true));
        for (int r = 0; r < rows; ++r) {
            const auto line = static_cast<size_t>(sec.scroll + r);
            if (line >= sec.lines.size()) break;
            list.ui.push_back(labelItem(left, (kMargin + kTitleH + kLineH * static_cast<float>(r)) * s, width, kLineH * s,
                                        fitted(sec.lines[line], width, kTextSize * s), kTextSize * s,
                                        {0.92f, 0.95f, 1, 1}, false));
        }
        x += cw;
    }
}

} // namespace cw::desktop
