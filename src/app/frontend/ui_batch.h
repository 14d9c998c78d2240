// ui_batch.h — the interface of one frame as a few triangle runs.
//
//   UiVertex        pixel position, texture/local coordinates, shape data, colour
//   UiRun           a stretch of vertices drawn with one shader: rects or text
//   UiBatch::build  turns RenderList::ui (rects and labels, in order) into
//                   vertices grouped into as few runs as the overlaps allow
//
// Rects carry their own rounded-box distance (radius < 0: sharp corners); text
// carries atlas coordinates into the font's distance-field atlas. Rects and
// text have a shader each, so neither pays for the other's pixel work. Items
// are moved into the earliest run of their kind that keeps every overlapping
// pair in list order; items that overlap nothing of the other kind share a
// run, so a screen of buttons with labels is two or three draw calls.
// A label laid out last time at the same place in the list, with the same
// text, box and size, reuses its glyph quads (recoloured): fitting and laying
// out text is most of the batch's work and allocates, and most labels stay
// the same from frame to frame while a bar beside them fills.
#pragma once

#include "app/frontend/font.h"
#include "engine/render_list.h"

#include <cstdint>
#include <vector>

namespace cw::desktop {

struct UiVertex {
    float x, y;             // framebuffer pixels, y down
    float u, v;             // text: atlas coordinates; rects: offset from the rect centre in pixels
    float halfW, halfH;     // rects: half size of the whole rect (not just the filled part)
    float radius;           // rects: corner radius in pixels, < 0 for sharp corners
    float mode;             // 0 rect, 1 text, 2 icon
    uint8_t r, g, b, a;
};

/// What a run draws, each with its own program and texture.
enum class UiKind : uint8_t { Rect, Text, Icon };

/// Where icon cell i sits in the icon atlas: a grid of `columns` x `rows`.
struct IconGrid {
    int columns = 1, rows = 1;
};

struct UiRun {
    UiKind kind = UiKind::Rect;
    bool text = false; // kind == Text
    size_t first = 0, count = 0; // vertices
};

class UiBatch {
public:
    /// Builds vertices for `items`, scaling interface coordinates by (sx, sy)
    /// into framebuffer pixels. Labels are skipped when `font` is null or not
    /// loaded, and items too faint to change a pixel are skipped altogether.
    void build(const std::vector<UiItem>& items, const Font* font, float sx, float sy, IconGrid icons = {});
    [[nodiscard]] const std::vector<UiVertex>& vertices() const { return vertices_; }
    /// Consecutive stretches of vertices() in draw order.
    [[nodiscard]] const std::vector<UiRun>& runs() const { return runs_; }

    /// Corner radius of a rounded rect of size (w, h) in pixels.
    [[nodiscard]] static float cornerRadius(float w, float h);

private:
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              float halfW, float halfH, float radius, float mode, const Color& c);

    /// The quads of the label at one place in the list, as last laid out.
    struct LabelMemo {
        bool valid = false;
        UiLabel label; // its colour aside
        float sx = 0, sy = 0;
        const Font* font = nullptr;
        int atlasHeight = 0; // a taller atlas moves every glyph's coordinates
        std::vector<UiVertex> vertices;
    };
    [[nodiscard]] bool memoHolds(const LabelMemo& m, const UiLabel& l, const Font* font, float sx,
                                 float sy) const;
    void layOutLabel(const UiLabel& l, const Font* font, float sx, float sy, LabelMemo& m);

    struct Piece {
        UiKind kind;
        int layer;              // each layer holds one kind
        size_t first, count;    // in scratch_
        float x0, y0, x1, y1;   // pixel bounds of what it draws
    };
    std::vector<UiVertex> vertices_;
    std::vector<UiRun> runs_;
    std::vector<UiVertex> scratch_; // vertices in list order
    std::vector<Piece> pieces_;
    std::vector<UiKind> layerKinds_;
    std::vector<LabelMemo> memos_; // by place in the item list
    std::vector<UiVertex>* out_ = nullptr;
};

} // namespace cw::desktop
