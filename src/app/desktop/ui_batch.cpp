// ui_batch.cpp — rect and label geometry for the interface pass.
#include "app/desktop/ui_batch.h"

#include <algorithm>
#include <cmath>

namespace cw::desktop {

namespace {
uint8_t toByte(float c) {
    return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}
} // namespace

float UiBatch::cornerRadius(float w, float h) {
    // Thin bars become pills, large panels keep a modest curve.
    const float shortSide = std::min(w, h);
    return shortSide <= 24 ? shortSide * 0.5f : std::min(shortSide * 0.25f, 18.0f);
}

void UiBatch::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                   float halfW, float halfH, float radius, float mode, const Color& c) {
    const uint8_t r = toByte(c.r), g = toByte(c.g), b = toByte(c.b), a = toByte(c.a);
    const UiVertex tl{x0, y0, u0, v0, halfW, halfH, radius, mode, r, g, b, a};
    const UiVertex tr{x1, y0, u1, v0, halfW, halfH, radius, mode, r, g, b, a};
    const UiVertex bl{x0, y1, u0, v1, halfW, halfH, radius, mode, r, g, b, a};
    const UiVertex br{x1, y1, u1, v1, halfW, halfH, radius, mode, r, g, b, a};
    vertices_.insert(vertices_.end(), {tl, bl, br, tl, br, tr});
}

void UiBatch::build(const std::vector<UiItem>& items, const Font* font, float sx, float sy) {
    vertices_.clear();
    const bool text = font && font->ok();
    for (const UiItem& item : items) {
        if (item.kind == UiItem::Kind::Rect) {
            const UiRect& r = item.rect;
            const float fill = std::clamp(r.fill, 0.0f, 1.0f);
            if (fill <= 0 || r.w <= 0 || r.h <= 0 || r.color.a <= 0) continue;
            const float x0 = r.x * sx, y0 = r.y * sy, w = r.w * sx, h = r.h * sy;
            const float halfW = w * 0.5f, halfH = h * 0.5f;
            float radius = -1;
            if (r.circle) {
                radius = std::min(halfW, halfH);
            } else if (r.rounded) {
                radius = cornerRadius(w, h);
            }
            // The filled part is cut from the whole shape, so a half-full
            // rounded bar keeps its round left end and a straight right edge.
            const float x1 = x0 + w * fill;
            quad(x0, y0, x1, y0 + h, -halfW, -halfH, -halfW + w * fill, halfH, halfW, halfH, radius, 0,
                 r.color);
        } else if (text) {
            const UiLabel& l = item.label;
            if (l.text.empty() || l.color.a <= 0) continue;
            font->layout(l.text, l.x * sx, l.y * sy, l.w * sx, l.h * sy, l.size * sy, l.align, l.bold,
                         [&](const GlyphQuad& q) {
                             quad(q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, 0, 0, 0, 1, l.color);
                         });
        }
    }
}

} // namespace cw::desktop
