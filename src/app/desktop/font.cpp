// font.cpp — UTF-8 decoding, distance-field glyph baking, packing and layout.
//
// The one implementation of stb_truetype in the program lives here.
#include "app/desktop/font.h"

#include "platform/port.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

namespace cw::desktop {

namespace {

// Baked glyph height and distance spread: labels from ~10 to ~120 px stay crisp.
constexpr float kBakeSize = 40.0f;
// Texels of margin around each glyph, so its distance field has room to fall off outside the
// outline.
constexpr int kPadding = 5;
constexpr unsigned char kOnEdge = 128;
// Chosen so the margin spans the whole outside range: 128 on the outline, 25.6 less for each pixel
// outward, 0 at 5 pixels out.
constexpr float kDistScale = 128.0f / kPadding;
constexpr int kAtlasWidth = 2048;
constexpr char32_t kReplacement = 0xFFFD;

// Both ends are included, so a single symbol is written as a range with first equal to last.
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

// Reads the whole file. An empty file counts as a failure just like a missing one, so the parser
// never gets a null data pointer.
bool readFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

// A glyph's image between baking and packing. The (face, cp) pair leads back to its Glyph entry,
// which takes the final metrics and atlas coordinates.
struct Bitmap {
    char32_t cp = 0;
    int face = 0;
    int w = 0, h = 0;
    int xoff = 0, yoff = 0; // bitmap top-left from the pen on the baseline
    std::vector<unsigned char> pixels;
    int x = 0, y = 0; // place in the atlas
};

} // namespace

// Malformed input never fails the call: each bad sequence becomes U+FFFD and decoding carries on.
// Example: E2 82 AC gives cp 0x2, then 0x82, then 0x20AC, the euro sign.
std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        // The smallest code point that needs this sequence length. A smaller result means an
        // overlong form, e.g. C0 80 decodes to 0, below 0x80.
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
        // After a complete sequence j is extra + 1, its full length in bytes; a smaller j means
        // the loop broke off early.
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
            // For E2 82 41, j stops at 2: one replacement stands for E2 82 and the next round
            // reads 41 as a plain 'A'.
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

bool Font::load(const std::string& regularPath, const std::string& boldPath) {
    // Stays false until the atlas is complete, so after a failed load measuring gives 0 and layout
    // emits nothing.
    ok_ = false;
    error_.clear();
    // stb_truetype keeps pointers into these buffers instead of copying them, so they must outlive
    // infos and the baking threads below.
    std::vector<unsigned char> files[2];
    if (!readFile(regularPath, files[0])) {
        error_ = "font file missing: " + regularPath;
        return false;
    }
    // Without its own bold face, titles use the regular one.
    int faceCount = readFile(boldPath, files[1]) ? 2 : 1;

    std::vector<Bitmap> bitmaps;
    stbtt_fontinfo infos[2];
    float scales[2] = {1, 1};
    for (int f = 0; f < faceCount; ++f) {
        stbtt_fontinfo& info = infos[f];
        if (!stbtt_InitFont(&info, files[f].data(), stbtt_GetFontOffsetForIndex(files[f].data(), 0))) {
            if (f == 0) {
                error_ = "font file unreadable: " + regularPath;
                return false;
            }
            // An unreadable bold file is not an error: it is treated like a missing one, and the
            // regular face stands in at the end.
            faceCount = 1;
            break;
        }
        Face& face = faces_[f];
        face = Face{};
        const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
        scales[f] = scale;
        int ascent = 0, descent = 0, lineGap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
        face.ascent = static_cast<float>(ascent) * scale;
        // Descent is negative in font units, so subtracting it adds height. Example: 800, -200 and
        // a gap of 90 at scale 0.04 give 43.6 pixels, a factor of 1.09. Taken from the regular
        // face alone, so both weights share one line spacing.
        if (f == 0) lineFactor_ = static_cast<float>(ascent - descent + lineGap) * scale / kBakeSize;

        for (const Range& r : kRanges) {
            for (char32_t cp = r.first; cp <= r.last; ++cp) {
                const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
                if (index == 0) continue; // the face has no such glyph
                Glyph g;
                g.index = index;
                int adv = 0, lsb = 0;
                stbtt_GetGlyphHMetrics(&info, index, &adv, &lsb);
                g.advance = static_cast<float>(adv) * scale;
                // Every glyph is entered in the map here, before the threads start; they only look
                // entries up, so the map needs no lock.
                face.glyphs[cp] = g;
                Bitmap b;
                b.cp = cp;
                b.face = f;
                bitmaps.push_back(std::move(b));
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
                    // Left glyph index in the high half, right one in the low half, since AV and
                    // VA kern differently. lineWidth and layout must build the key the same way.
                    uint64_t key = (static_cast<uint64_t>(ga->second.index) << 32) |
                                   static_cast<uint32_t>(gb->second.index);
                    face.kerning[key] = static_cast<float>(kern) * scale;
                }
            }
        }
    }
    if (faceCount == 1) {
        bitmaps.erase(std::remove_if(bitmaps.begin(), bitmaps.end(), [](const Bitmap& b) { return b.face != 0; }),
                      bitmaps.end());
    }

    // Distance fields are the slow part of start-up: spread them over the cores.
    // stb_truetype only reads the font data here, so the threads share it safely.
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The atomic counter hands each index to exactly one thread, so a Bitmap has a single
        // writer, and a thread that drew quick glyphs simply takes more.
        for (size_t i = next++; i < bitmaps.size(); i = next++) {
            Bitmap& b = bitmaps[i];
            const Glyph& g = faces_[b.face].glyphs.at(b.cp);
            int xoff = 0, yoff = 0;
            unsigned char* sdf = stbtt_GetGlyphSDF(&infos[b.face], scales[b.face], g.index, kPadding, kOnEdge,
                                                   kDistScale, &b.w, &b.h, &xoff, &yoff);
            // A glyph without an outline returns null; its pixels stay empty, which is how it is
            // recognised and dropped after the join.
            if (!sdf) continue;
            b.xoff = xoff;
            b.yoff = yoff;
            b.pixels.assign(sdf, sdf + static_cast<size_t>(b.w) * static_cast<size_t>(b.h));
            stbtt_FreeSDF(sdf, nullptr);
        }
    };
    const unsigned threads = std::min(port::hardwareThreads(), 8u);
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread also works. With a count of 0 or 1 no thread is
    // started and the call below bakes everything.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    // All threads must finish before bitmaps is filtered, because they write into its elements.
    for (std::thread& t : pool) t.join();
    // Blank glyphs (space) have no bitmap and take no atlas room.
    bitmaps.erase(std::remove_if(bitmaps.begin(), bitmaps.end(), [](const Bitmap& b) { return b.pixels.empty(); }),
                  bitmaps.end());

    // Shelf packing, tallest first, into a fixed width; the height follows.
    std::vector<Bitmap*> order;
    // These pointers reach into bitmaps, which must not grow or shrink from here on.
    order.reserve(bitmaps.size());
    for (Bitmap& b : bitmaps) order.push_back(&b);
    // Similar heights end up side by side, so little room is wasted above the shorter glyphs of a
    // shelf.
    std::sort(order.begin(), order.end(), [](const Bitmap* a, const Bitmap* b) {
        return a->h != b->h ? a->h > b->h : a->w > b->w;
    });
    int x = 1, y = 1, shelf = 0;
    for (Bitmap* b : order) {
        // One texel stays free around each glyph so that filtering does not pick up its neighbour.
        // Example: at x 2020 a glyph 30 wide needs 2051, over 2048, so it opens a new shelf; from
        // y 1 with a shelf 45 high that is y 47.
        if (x + b->w + 1 > kAtlasWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        b->x = x;
        b->y = y;
        x += b->w + 1;
        shelf = std::max(shelf, b->h);
    }
    // Doubles to the next power of two: y 301 with a last shelf of 40 needs 342 rows and gets 512.
    int height = 1;
    while (height < y + shelf + 1) height *= 2;
    atlasW_ = kAtlasWidth;
    atlasH_ = height;
    // Zero is the value farthest outside an outline, so the gaps between glyphs read as empty.
    atlas_.assign(static_cast<size_t>(atlasW_) * static_cast<size_t>(atlasH_), 0);
    for (const Bitmap& b : bitmaps) {
        for (int row = 0; row < b.h; ++row) {
            std::copy_n(b.pixels.begin() + row * b.w, b.w,
                        atlas_.begin() + (b.y + row) * atlasW_ + b.x);
        }
        Glyph& g = faces_[b.face].glyphs[b.cp];
        g.xoff = static_cast<float>(b.xoff);
        g.yoff = static_cast<float>(b.yoff);
        g.w = static_cast<float>(b.w);
        g.h = static_cast<float>(b.h);
        // Texture coordinates are fractions of the atlas, so they can only be computed once its
        // height is final.
        g.u0 = static_cast<float>(b.x) / static_cast<float>(atlasW_);
        g.v0 = static_cast<float>(b.y) / static_cast<float>(atlasH_);
        g.u1 = static_cast<float>(b.x + b.w) / static_cast<float>(atlasW_);
        g.v1 = static_cast<float>(b.y + b.h) / static_cast<float>(atlasH_);
    }
    // Must follow the loop above: the copy then carries finished atlas coordinates, and bold text
    // draws the regular glyphs.
    if (faceCount == 1) faces_[1] = faces_[0];
    ok_ = true;
    return true;
}

// Falls back from the character itself to U+FFFD, then to '?'. Null means the caller skips the
// character without moving the pen.
const Font::Glyph* Font::find(const Face& face, char32_t cp) const {
    if (cp == '\t') cp = ' ';
    auto it = face.glyphs.find(cp);
    if (it != face.glyphs.end()) return &it->second;
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return nullptr; // control characters take no room
    it = face.glyphs.find(kReplacement);
    if (it == face.glyphs.end()) it = face.glyphs.find('?');
    return it != face.glyphs.end() ? &it->second : nullptr;
}

// Asks for the character itself, without the fallbacks of find, so a true answer means it will not
// be drawn as a replacement.
bool Font::hasGlyph(char32_t cp, bool bold) const {
    return ok_ && faces_[bold ? 1 : 0].glyphs.count(cp) != 0;
}

// Adds up the same kerning and advances as the pen in layout; if the two differ, right-aligned and
// centred lines shift.
float Font::lineWidth(const Face& face, const std::u32string& line, float k) const {
    float width = 0;
    const Glyph* prev = nullptr;
    for (char32_t cp : line) {
        const Glyph* g = find(face, cp);
        if (!g) continue;
        if (prev) {
            auto kern = face.kerning.find((static_cast<uint64_t>(prev->index) << 32) |
                                          static_cast<uint32_t>(g->index));
            if (kern != face.kerning.end()) width += kern->second * k;
        }
        width += g->advance * k;
        prev = g;
    }
    return width;
}

namespace {
std::vector<std::u32string> splitLines(std::string_view text) {
    // Starts with one line, so empty text still yields one and lines.size() - 1 in layout cannot
    // wrap around.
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

// Returns the width of the widest line; the line count has no effect here.
float Font::measure(std::string_view text, float size, bool bold) const {
    if (!ok_) return 0;
    const Face& face = faces_[bold ? 1 : 0];
    const float k = size / kBakeSize;
    float widest = 0;
    for (const std::u32string& line : splitLines(text)) widest = std::max(widest, lineWidth(face, line, k));
    return widest;
}

void Font::layout(std::string_view text, float x, float y, float w, float h, float size, int align,
                  bool bold, const std::function<void(const GlyphQuad&)>& emit) const {
    if (!ok_ || size <= 0) return;
    const Face& face = faces_[bold ? 1 : 0];
    const float k = size / kBakeSize;
    const std::vector<std::u32string> lines = splitLines(text);
    const float step = lineHeight(size);
    // The first line's em box (ascent + descent = size) and each further line's step.
    const float blockH = size + step * static_cast<float>(lines.size() - 1);
    // Centres the block vertically, then drops from its top to the first baseline. Example: h 100,
    // size 20 and one further line at step 24 make a block of 44, whose top is 28 below y.
    float baseline = y + (h - blockH) * 0.5f + face.ascent * k;
    for (const std::u32string& line : lines) {
        const float lw = lineWidth(face, line, k);
        // Negative aligns left, positive right, zero centres; each line is placed by its own
        // width.
        float pen = align < 0 ? x : align > 0 ? x + w - lw : x + (w - lw) * 0.5f;
        // Whole pixels keep small text from shimmering as labels move.
        pen = std::round(pen);
        const float base = std::round(baseline);
        const Glyph* prev = nullptr;
        for (char32_t cp : line) {
            const Glyph* g = find(face, cp);
            if (!g) continue;
            if (prev) {
                auto kern = face.kerning.find((static_cast<uint64_t>(prev->index) << 32) |
                                              static_cast<uint32_t>(g->index));
                if (kern != face.kerning.end()) pen += kern->second * k;
            }
            // Blank glyphs such as the space emit no quad but still advance the pen.
            if (g->w > 0) {
                GlyphQuad q;
                q.x0 = pen + g->xoff * k;
                q.y0 = base + g->yoff * k;
                q.x1 = q.x0 + g->w * k;
                q.y1 = q.y0 + g->h * k;
                q.u0 = g->u0;
                q.v0 = g->v0;
                q.u1 = g->u1;
                q.v1 = g->v1;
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
        // Steps over the space; after the last word i passes the end and the loop stops.
        i = j + 1;
        if (word.empty()) continue;
        std::string tryLine = line.empty() ? std::string(word) : line + " " + std::string(word);
        // A word wider than w on its own still gets a line, because an empty line accepts
        // anything; fit then shrinks the result.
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

// Tries the text as it is, then wrapped at full size, then whichever of the two shrinks less.
// Unusable sizes or an unloaded font return the text unchanged.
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
        // The lower bound avoids dividing by zero for text without width. Example: size 20,
        // measured 200 wide in a box of 100, becomes 20 * 0.5 * 0.995 = 9.95 if the height allows
        // it.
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
        // Wrapping trades width for height, so in a low box it can end up smaller; it is used only
        // when it gains size.
        if (const float s = shrunk(wrapped); s > f.size) return {std::move(wrapped), s};
    }
    return f;
}

} // namespace cw::desktop
