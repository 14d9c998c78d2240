// ui_batch.cpp — rect and label geometry for the interface pass, and the
// grouping of items into runs.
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
    out_->insert(out_->end(), {tl, bl, br, tl, br, tr});
}

void UiBatch::build(const std::vector<UiItem>& items, const Font* font, float sx, float sy) {
    vertices_.clear();
    runs_.clear();
    scratch_.clear();
    pieces_.clear();
    out_ = &scratch_;
    const bool text = font && font->ok();
    for (const UiItem& item : items) {
        const size_t first = scratch_.size();
        if (item.kind == UiItem::Kind::Rect) {
            const UiRect& r = item.rect;
            const float fill = std::clamp(r.fill, 0.0f, 1.0f);
            // Fully transparent panels (click catchers, empty frames) cost
            // blending over their whole area and change nothing.
            if (fill <= 0 || r.w <= 0 || r.h <= 0 || toByte(r.color.a) == 0) continue;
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
            quad(x0, y0, x1, y0 + h, -halfW, -halfH, -halfW + w * fill, halfH, halfW, halfH, radius, 0, r.color);
        } else if (text) {
            const UiLabel& l = item.label;
            if (l.text.empty() || toByte(l.color.a) == 0) continue;
            const FittedText fitted = font->fit(l.text, l.w * sx, l.h * sy, l.size * sy, l.bold);
            font->layout(fitted.text, l.x * sx, l.y * sy, l.w * sx, l.h * sy, fitted.size, l.align, l.bold,
                         [&](const GlyphQuad& q) {
                             quad(q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, 0, 0, 0, 1, l.color);
                         });
        }
        if (scratch_.size() == first) continue;
        Piece p{item.kind == UiItem::Kind::Label, 0, first, scratch_.size() - first, 1e30f, 1e30f, -1e30f, -1e30f};
        for (size_t i = first; i < scratch_.size(); ++i) {
            p.x0 = std::min(p.x0, scratch_[i].x), p.x1 = std::max(p.x1, scratch_[i].x);
            p.y0 = std::min(p.y0, scratch_[i].y), p.y1 = std::max(p.y1, scratch_[i].y);
        }
        // After everything of the other kind it overlaps, at least level with
        // everything of its own kind (a run keeps its own order).
        int layer = p.text ? 1 : 0;
        for (const Piece& q : pieces_) {
            if (q.x0 >= p.x1 || p.x0 >= q.x1 || q.y0 >= p.y1 || p.y0 >= q.y1) continue;
            layer = std::max(layer, q.text == p.text ? q.layer : q.layer + 1);
        }
        p.layer = layer;
        pieces_.push_back(p);
    }
    out_ = nullptr;

    int top = -1;
    for (const Piece& p : pieces_) top = std::max(top, p.layer);
    for (int layer = 0; layer <= top; ++layer) {
        const size_t first = vertices_.size();
        for (const Piece& p : pieces_)
            if (p.layer == layer)
                vertices_.insert(vertices_.end(), scratch_.begin() + static_cast<std::ptrdiff_t>(p.first),
                                 scratch_.begin() + static_cast<std::ptrdiff_t>(p.first + p.count));
        if (vertices_.size() > first) runs_.push_back({(layer & 1) != 0, first, vertices_.size() - first});
    }
}

} // namespace cw::desktop
