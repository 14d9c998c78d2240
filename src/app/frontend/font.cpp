// font.cpp — UTF-8 decoding, glyph metrics, distance fields baked on first use, layout.
//
// The one implementation of stb_truetype in the program lives here.
#include "app/frontend/font.h"

#include "platform/port.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace cw::desktop {

namespace {

// Baked glyph height and distance spread: labels from ~10 to ~120 px stay crisp.
constexpr float kBakeSize = 40.0f;
constexpr int kPadding = 5;
constexpr unsigned char kOnEdge = 128;
constexpr float kDistScale = 128.0f / kPadding;
constexpr int kAtlasWidth = 2048;
constexpr int kAtlasFirstHeight = 256; // a few screens' worth of glyphs
constexpr int kAtlasMaxHeight = 4096;  // every glyph of both faces fits
constexpr char32_t kReplacement = 0xFFFD;

struct Range {
    char32_t first, last;
};
// Latin, Latin-1, Latin Extended-A (Polish, Czech, Turkish names), Cyrillic,
// and the punctuation and symbols the interface writes (dashes, quotes,
// ellipsis, arrows, stars, check marks).
constexpr Range kRanges[] = {
    {0x20, 0x7E},     {0xA0, 0xFF},     {0x100, 0x17F},   {0x400, 0x4FF},
    {0x2010, 0x2027}, {0x2030, 0x203A}, {0x20AC, 0x20AC}, {0x2116, 0x2116},
    {0x2190, 0x2195}, {0x2605, 0x2606}, {0x2660, 0x2667}, {0x2713, 0x2717},
    {0x25A0, 0x25CF}, {0xFFFD, 0xFFFD},
};

bool readFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}


} // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1, cp = b0 & 0x1F, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, cp = b0 & 0x0F, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, cp = b0 & 0x07, min = 0x10000;
        } else {
            out.push_back(kReplacement); // stray continuation or invalid lead byte
            ++i;
            continue;
        }
        size_t j = 1;
        for (; j <= static_cast<size_t>(extra); ++j) {
            if (i + j >= text.size()) break;
            const auto b = static_cast<unsigned char>(text[i + j]);
            if ((b & 0xC0) != 0x80) break;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (j <= static_cast<size_t>(extra)) {
            // Truncated sequence: replace what was read, resume at the byte that broke it.
            out.push_back(kReplacement);
            i += j;
            continue;
        }
        // Overlong forms, surrogates and values past Unicode are not text.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
        out.push_back(cp);
        i += j;
    }
    return out;
}

struct Font::Source {
    std::vector<unsigned char> files[2];
    stbtt_fontinfo infos[2];
    float scales[2] = {1, 1};
};

bool Font::load(const std::string& regularPath, const std::string& boldPath) {
    ok_ = false;
    error_.clear();
    auto src = std::make_shared<Source>();
    if (!readFile(regularPath, src->files[0])) {
        error_ = "font file missing: " + regularPath;
        return false;
    }
    // Without its own bold face, titles use the regular one.
    int faceCount = readFile(boldPath, src->files[1]) ? 2 : 1;

    for (int f = 0; f < faceCount; ++f) {
        stbtt_fontinfo& info = src->infos[f];
        const unsigned char* data = src->files[f].data();
        if (!stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
            if (f == 0) {
                error_ = "font file unreadable: " + regularPath;
                return false;
            }
            faceCount = 1;
            break;
        }
        Face& face = faces_[f];
        face = Face{};
        const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
        src->scales[f] = scale;
        int ascent = 0, descent = 0, lineGap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
        face.ascent = static_cast<float>(ascent) * scale;
        if (f == 0) lineFactor_ = static_cast<float>(ascent - descent + lineGap) * scale / kBakeSize;

        // Metrics of every glyph (cheap): text measures the same whether or
        // not its glyphs were drawn yet.
        for (const Range& r : kRanges) {
            for (char32_t cp = r.first; cp <= r.last; ++cp) {
                const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
                if (index == 0) continue; // the face has no such glyph
                Glyph g;
                g.index = index;
                int adv = 0, lsb = 0;
                stbtt_GetGlyphHMetrics(&info, index, &adv, &lsb);
                g.advance = static_cast<float>(adv) * scale;
                int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                stbtt_GetGlyphBox(&info, index, &x0, &y0, &x1, &y1);
                g.baked = x1 <= x0 || y1 <= y0; // blanks (space) have no bitmap
                face.glyphs[cp] = g;
            }
        }
        // Kerning for the printable ASCII pairs, where nearly all of it shows.
        for (char32_t a = 0x20; a <= 0x7E; ++a) {
            auto ga = face.glyphs.find(a);
            if (ga == face.glyphs.end()) continue;
            for (char32_t b = 0x20; b <= 0x7E; ++b) {
                auto gb = face.glyphs.find(b);
                if (gb == face.glyphs.end()) continue;
                int kern = stbtt_GetGlyphKernAdvance(&info, ga->second.index, gb->second.index);
                if (kern != 0) {
                    uint64_t key = (static_cast<uint64_t>(ga->second.index) << 32) |
                                   static_cast<uint32_t>(gb->second.index);
                    face.kerning[key] = static_cast<float>(kern) * scale;
                }
            }
        }
    }
    boldFace_ = faceCount == 2 ? 1 : 0;
    source_ = std::move(src);
    atlasW_ = kAtlasWidth;
    atlasH_ = kAtlasFirstHeight;
    atlas_.assign(static_cast<size_t>(atlasW_) * static_cast<size_t>(atlasH_), 0);
    shelfX_ = shelfY_ = 1;
    shelfH_ = 0;
    ++atlasVersion_;
    ok_ = true;
    return true;
}

void Font::bake(int f, const Glyph& glyph) const {
    Glyph& g = const_cast<Glyph&>(glyph); // faces_ is mutable: only the atlas place changes
    g.baked = true;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&source_->infos[f], source_->scales[f], g.index, kPadding, kOnEdge,
                                           kDistScale, &w, &h, &xoff, &yoff);
    if (!sdf) return;
    // Shelves left to right, a new one below when the row is full; the atlas
    // doubles in height when the shelves reach its bottom.
    if (shelfX_ + w + 1 > atlasW_) {
        shelfX_ = 1;
        shelfY_ += shelfH_ + 1;
        shelfH_ = 0;
    }
    while (shelfY_ + h + 1 > atlasH_ && atlasH_ < kAtlasMaxHeight) {
        atlasH_ *= 2;
        atlas_.resize(static_cast<size_t>(atlasW_) * static_cast<size_t>(atlasH_), 0);
    }
    if (shelfY_ + h + 1 <= atlasH_ && w + 2 <= atlasW_) {
        for (int row = 0; row < h; ++row)
            std::copy_n(sdf + static_cast<size_t>(row) * static_cast<size_t>(w), w,
                        atlas_.begin() + (shelfY_ + row) * atlasW_ + shelfX_);
        g.x = shelfX_;
        g.y = shelfY_;
        g.xoff = static_cast<float>(xoff);
        g.yoff = static_cast<float>(yoff);
        g.w = static_cast<float>(w);
        g.h = static_cast<float>(h);
        shelfX_ += w + 1;
        shelfH_ = std::max(shelfH_, h);
        ++atlasVersion_;
    }
    stbtt_FreeSDF(sdf, nullptr);
}

const Font::Glyph* Font::find(const Face& face, char32_t cp) const {
    if (cp == '\t') cp = ' ';
    auto it = face.glyphs.find(cp);
    if (it != face.glyphs.end()) return &it->second;
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return nullptr; // control characters take no room
    it = face.glyphs.find(kReplacement);
    if (it == face.glyphs.end()) it = face.glyphs.find('?');
    return it != face.glyphs.end() ? &it->second : nullptr;
}

namespace {
/// The kerning of the pair (0 after no glyph or for a pair the font does not kern).
template <class FaceT, class GlyphT> float kerningBetween(const FaceT& face, const GlyphT* prev, const GlyphT* g) {
    if (!prev) return 0;
    auto kern = face.kerning.find((static_cast<uint64_t>(prev->index) << 32) | static_cast<uint32_t>(g->index));
    return kern != face.kerning.end() ? kern->second : 0;
}
} // namespace

bool Font::hasGlyph(char32_t cp, bool bold) const {
    return ok_ && face(bold).glyphs.count(cp) != 0;
}

float Font::lineWidth(const Face& face, const std::u32string& line, float k) const {
    float width = 0;
    const Glyph* prev = nullptr;
    for (char32_t cp : line) {
        const Glyph* g = find(face, cp);
        if (!g) continue;
        width += kerningBetween(face, prev, g) * k;
        width += g->advance * k;
        prev = g;
    }
    return width;
}

namespace {
std::vector<std::u32string> splitLines(std::string_view text) {
    std::vector<std::u32string> lines(1);
    for (char32_t cp : decodeUtf8(text)) {
        if (cp == '\n') {
            lines.emplace_back();
        } else if (cp != '\r') {
            lines.back().push_back(cp);
        }
    }
    return lines;
}
} // namespace

float Font::measure(std::string_view text, float size, bool bold) const {
    if (!ok_) return 0;
    const Face& f = face(bold);
    const float k = size / kBakeSize;
    float widest = 0;
    for (const std::u32string& line : splitLines(text)) widest = std::max(widest, lineWidth(f, line, k));
    return widest;
}

void Font::layout(std::string_view text, float x, float y, float w, float h, float size, int align,
                  bool bold, const std::function<void(const GlyphQuad&)>& emit) const {
    if (!ok_ || size <= 0) return;
    const int faceIndex = bold ? boldFace_ : 0;
    const Face& face = faces_[faceIndex];
    const float k = size / kBakeSize;
    const std::vector<std::u32string> lines = splitLines(text);
    const float step = lineHeight(size);
    // The first line's em box (ascent + descent = size) and each further line's step.
    const float blockH = size + step * static_cast<float>(lines.size() - 1);
    float baseline = y + (h - blockH) * 0.5f + face.ascent * k;
    for (const std::u32string& line : lines) {
        const float lw = lineWidth(face, line, k);
        float pen = align < 0 ? x : align > 0 ? x + w - lw : x + (w - lw) * 0.5f;
        // Whole pixels keep small text from shimmering as labels move.
        pen = std::round(pen);
        const float base = std::round(baseline);
        const Glyph* prev = nullptr;
        for (char32_t cp : line) {
            const Glyph* g = find(face, cp);
            if (!g) continue;
            pen += kerningBetween(face, prev, g) * k;
            if (!g->baked) bake(faceIndex, *g);
            if (g->w > 0) {
                const float invW = 1.0f / static_cast<float>(atlasW_), invH = 1.0f / static_cast<float>(atlasH_);
                GlyphQuad q;
                q.x0 = pen + g->xoff * k;
                q.y0 = base + g->yoff * k;
                q.x1 = q.x0 + g->w * k;
                q.y1 = q.y0 + g->h * k;
                q.u0 = static_cast<float>(g->x) * invW;
                q.v0 = static_cast<float>(g->y) * invH;
                q.u1 = static_cast<float>(g->x) * invW + g->w * invW;
                q.v1 = static_cast<float>(g->y) * invH + g->h * invH;
                emit(q);
            }
            pen += g->advance * k;
            prev = g;
        }
        baseline += step;
    }
}

namespace {
/// Greedy word wrap of one paragraph into lines no wider than `w`.
std::string wrapWords(std::string_view text, float w, const std::function<float(std::string_view)>& width) {
    std::string out, line;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find(' ', i);
        if (j == std::string_view::npos) j = text.size();
        const std::string_view word = text.substr(i, j - i);
        i = j + 1;
        if (word.empty()) continue;
        std::string tryLine = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (!line.empty() && width(tryLine) > w) {
            out += line + "\n";
            line = std::string(word);
        } else {
            line = std::move(tryLine);
        }
    }
    return out + line;
}
} // namespace

FittedText Font::fit(std::string_view text, float w, float h, float size, bool bold) const {
    FittedText f{std::string(text), size};
    if (!ok_ || size <= 0 || w <= 0 || h <= 0) return f;
    const auto blockH = [&](const std::string& t, float s) {
        const auto lines = static_cast<float>(std::count(t.begin(), t.end(), '\n'));
        return s + lineHeight(s) * lines;
    };
    const auto fits = [&](const std::string& t, float s) { return measure(t, s, bold) <= w && blockH(t, s) <= h; };
    if (fits(f.text, size)) return f;
    const auto shrunk = [&](const std::string& t) {
        const float byWidth = w / std::max(measure(t, size, bold), 1e-3f);
        const float byHeight = h / std::max(blockH(t, size), 1e-3f);
        // A hair under the ratio, so rounding of the pen never pushes a glyph out.
        return size * std::min(byWidth, byHeight) * 0.995f;
    };
    f.size = shrunk(f.text);
    // Wrapping keeps more of the size a panel was drawn for; only a single
    // paragraph is wrapped, text with its own line breaks keeps them.
    if (f.text.find('\n') == std::string::npos && f.text.find(' ') != std::string::npos) {
        std::string wrapped = wrapWords(text, w, [&](std::string_view line) { return measure(line, size, bold); });
        if (fits(wrapped, size)) return {std::move(wrapped), size};
        if (const float s = shrunk(wrapped); s > f.size) return {std::move(wrapped), s};
    }
    return f;
}

} // namespace cw::desktop
