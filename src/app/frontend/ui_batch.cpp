// ui_batch.cpp — rect and label geometry for the interface pass, and the
// grouping of items into runs.
#include "app/frontend/ui_batch.h"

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

bool UiBatch::memoHolds(const LabelMemo& m, const UiLabel& l, const Font* font, float sx,
                        float sy) const {
    const UiLabel& k = m.label;
    return m.valid && m.font == font && m.sx == sx && m.sy == sy &&
           m.atlasHeight == font->atlasHeight() && k.x == l.x && k.y == l.y && k.w == l.w &&
           k.h == l.h && k.size == l.size && k.align == l.align && k.bold == l.bold &&
           k.text == l.text;
}

void UiBatch::layOutLabel(const UiLabel& l, const Font* font, float sx, float sy, LabelMemo& m) {
    m.vertices.clear();
    std::vector<UiVertex>* const back = out_;
    out_ = &m.vertices;
    const FittedText fitted = font->fit(l.text, l.w * sx, l.h * sy, l.size * sy, l.bold);
    font->layout(fitted.text, l.x * sx, l.y * sy, l.w * sx, l.h * sy, fitted.size, l.align, l.bold,
                 [&](const GlyphQuad& q) {
                     quad(q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, 0, 0, 0, 1, l.color);
                 });
    out_ = back;
    m.label = l; // into the kept string's room: no allocation once it has grown
    m.sx = sx, m.sy = sy, m.font = font;
    // Laying out may have baked glyphs and grown the atlas: the memo holds for the atlas as it is
    // now.
    m.atlasHeight = font->atlasHeight();
    m.valid = true;
}

void UiBatch::build(const std::vector<UiItem>& items, const Font* font, float sx, float sy, IconGrid icons) {
    vertices_.clear();
    runs_.clear();
    scratch_.clear();
    pieces_.clear();
    // Faces first, then their labels: what a screen of buttons needs.
    layerKinds_.assign({UiKind::Rect, UiKind::Text});
    out_ = &scratch_;
    const bool text = font && font->ok();
    if (memos_.size() < items.size()) memos_.resize(items.size());
    for (const UiItem& item : items) {
        const size_t first = scratch_.size();
        UiKind kind = item.kind == UiItem::Kind::Label ? UiKind::Text : UiKind::Rect;
        if (item.kind == UiItem::Kind::Rect && item.rect.icon >= 0) {
            const UiRect& r = item.rect;
            if (r.w <= 0 || r.h <= 0 || toByte(r.color.a) == 0) continue;
            kind = UiKind::Icon;
            const int cols = std::max(icons.columns, 1), rows = std::max(icons.rows, 1);
            const float cw = 1.0f / static_cast<float>(cols), ch = 1.0f / static_cast<float>(rows);
            const float u0 = static_cast<float>(r.icon % cols) * cw, v0 = static_cast<float>(r.icon / cols) * ch;
            // A square picture, as large as fits, centred in its rect.
            const float side = std::min(r.w * sx, r.h * sy);
            const float x0 = r.x * sx + (r.w * sx - side) * 0.5f, y0 = r.y * sy + (r.h * sy - side) * 0.5f;
            quad(x0, y0, x0 + side, y0 + side, u0, v0, u0 + cw, v0 + ch, 0, 0, -1, 2, r.color);
        } else if (item.kind == UiItem::Kind::Rect) {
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
            LabelMemo& m = memos_[static_cast<size_t>(&item - items.data())];
            if (!memoHolds(m, l, font, sx, sy)) layOutLabel(l, font, sx, sy, m);
            const uint8_t r = toByte(l.color.r), g = toByte(l.color.g), b = toByte(l.color.b),
                          a = toByte(l.color.a);
            for (UiVertex v : m.vertices) {
                v.r = r, v.g = g, v.b = b, v.a = a;
                scratch_.push_back(v);
            }
        }
        if (scratch_.size() == first) continue;
        Piece p{kind, 0, first, scratch_.size() - first, 1e30f, 1e30f, -1e30f, -1e30f};
        for (size_t i = first; i < scratch_.size(); ++i) {
            p.x0 = std::min(p.x0, scratch_[i].x), p.x1 = std::max(p.x1, scratch_[i].x);
            p.y0 = std::min(p.y0, scratch_[i].y), p.y1 = std::max(p.y1, scratch_[i].y);
        }
        // After everything of another kind it overlaps, at least level with
        // everything of its own kind (a run keeps its own order); then in the
        // first layer of its kind from there, so runs stay few.
        int need = 0;
        for (const Piece& q : pieces_) {
            if (q.x0 >= p.x1 || p.x0 >= q.x1 || q.y0 >= p.y1 || p.y0 >= q.y1) continue;
            need = std::max(need, q.kind == p.kind ? q.layer : q.layer + 1);
        }
        int layer = need;
        while (layer < static_cast<int>(layerKinds_.size()) && layerKinds_[static_cast<size_t>(layer)] != p.kind) ++layer;
        if (layer == static_cast<int>(layerKinds_.size())) layerKinds_.push_back(p.kind);
        p.layer = layer;
        pieces_.push_back(p);
    }
    out_ = nullptr;

    for (size_t layer = 0; layer < layerKinds_.size(); ++layer) {
        const size_t first = vertices_.size();
        for (const Piece& p : pieces_)
            if (p.layer == static_cast<int>(layer))
                vertices_.insert(vertices_.end(), scratch_.begin() + static_cast<std::ptrdiff_t>(p.first),
                                 scratch_.begin() + static_cast<std::ptrdiff_t>(p.first + p.count));
        const UiKind k = layerKinds_[layer];
        if (vertices_.size() > first) runs_.push_back({k, k == UiKind::Text, first, vertices_.size() - first});
    }
}

} // namespace cw::desktop
