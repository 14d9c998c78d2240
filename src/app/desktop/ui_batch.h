// ui_batch.h — the interface of one frame as a single triangle list.
//
//   UiVertex        pixel position, texture/local coordinates, shape data, colour
//   UiBatch::build  turns RenderList::ui (rects and labels, in order) into
//                   vertices drawn with one shader and one draw call
//
// Rects carry their own rounded-box distance (radius < 0: sharp corners); text
// carries atlas coordinates into the font's distance-field atlas. Because both
// go through the same shader, the list order is kept without breaking the batch.
#pragma once

#include "app/desktop/font.h"
#include "platform/render_list.h"

#include <cstdint>
#include <vector>

namespace cw::desktop {

struct UiVertex {
    float x, y;             // framebuffer pixels, y down
    float u, v;             // text: atlas coordinates; rects: offset from the rect centre in pixels
    float halfW, halfH;     // rects: half size of the whole rect (not just the filled part)
    float radius;           // rects: corner radius in pixels, < 0 for sharp corners
    float mode;             // 0 rect, 1 text
    uint8_t r, g, b, a;
};

class UiBatch {
public:
    /// Builds vertices for `items`, scaling interface coordinates by (sx, sy)
    /// into framebuffer pixels. Labels are skipped when `font` is null or not loaded.
    void build(const std::vector<UiItem>& items, const Font* font, float sx, float sy);
    [[nodiscard]] const std::vector<UiVertex>& vertices() const { return vertices_; }

    /// Corner radius of a rounded rect of size (w, h) in pixels.
    [[nodiscard]] static float cornerRadius(float w, float h);

private:
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              float halfW, float halfH, float radius, float mode, const Color& c);
    std::vector<UiVertex> vertices_;
};

} // namespace cw::desktop
