// font.h — interface text: a signed-distance glyph atlas, baked as glyphs are first drawn.
//
//   decodeUtf8     UTF-8 to code points (bad bytes become U+FFFD)
//   GlyphQuad      one glyph's screen rectangle and atlas rectangle
//   Font           reads DejaVu Sans (regular + bold) for Latin, Latin-1,
//                  Cyrillic and common symbols, measures text and lays it out
//                  in a box; a glyph's distance field is baked into the one
//                  single-channel atlas the first time it is laid out
//   FittedText     a label made to fit its box (wrapped at spaces, then shrunk)
//
// The atlas holds distance fields baked at one size, so any label size is drawn
// sharp from the same texture and all interface text shares one draw call.
// Baking every glyph of the faces took most of a windowed start; an interface
// shows a few dozen of them, so each is baked when first needed (layout() is
// const to its callers but grows the atlas: one thread at a time).
// A missing font file is reported once; text then simply is not drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cw::desktop {

[[nodiscard]] std::u32string decodeUtf8(std::string_view text);

struct GlyphQuad {
    float x0, y0, x1, y1; // pixels, y down
    float u0, v0, u1, v1; // atlas texture coordinates
};

struct FittedText {
    std::string text; // the label's text, with '\n' where it was wrapped
    float size = 0;   // pixel height that fits
    [[nodiscard]] bool wrapped() const { return text.find('\n') != std::string::npos; }
};

class Font {
public:
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    /// Reads the faces and their metrics. False (with error()) when the regular
    /// face cannot be read; a missing bold face falls back to the regular one.
    [[nodiscard]] bool load(const std::string& regularPath = kRegularPath,
                            const std::string& boldPath = kBoldPath);
    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] const std::string& error() const { return error_; }

    [[nodiscard]] int atlasWidth() const { return atlasW_; }
    [[nodiscard]] int atlasHeight() const { return atlasH_; }
    /// atlasWidth * atlasHeight distance values, row 0 at the top; 128 is the outline.
    [[nodiscard]] const std::vector<uint8_t>& atlas() const { return atlas_; }
    /// Changes whenever glyphs were added to the atlas (a texture of it is stale then).
    [[nodiscard]] uint64_t atlasVersion() const { return atlasVersion_; }

    /// True when the face has its own glyph for `cp` (else '?' or U+FFFD is drawn).
    [[nodiscard]] bool hasGlyph(char32_t cp, bool bold = false) const;
    /// Width of the widest line of `text` at pixel height `size`.
    [[nodiscard]] float measure(std::string_view text, float size, bool bold = false) const;
    /// `text` made to fit a box of w x h pixels at no more than `size`: as it is
    /// when it fits; else wrapped at spaces onto as many lines as the box holds;
    /// else shrunk until the widest line and the block's height fit. A label
    /// never spills out of its panel, whatever the screen or interface scale.
    [[nodiscard]] FittedText fit(std::string_view text, float w, float h, float size, bool bold = false) const;
    /// Distance between the baselines of two lines.
    [[nodiscard]] float lineHeight(float size) const { return size * lineFactor_; }

    /// Lays `text` out in the box (x, y, w, h): lines split at '\n', each
    /// aligned left (-1), centred (0) or right (1); the block is centred
    /// vertically. Emits one quad per visible glyph.
    void layout(std::string_view text, float x, float y, float w, float h, float size, int align,
                bool bold, const std::function<void(const GlyphQuad&)>& emit) const;

private:
    struct Glyph {
        float advance = 0;             // bake pixels
        float xoff = 0, yoff = 0;      // bitmap top-left from the pen on the baseline
        float w = 0, h = 0;            // bitmap size in bake pixels (0 for blanks)
        int x = 0, y = 0;              // place in the atlas, pixels
        int index = 0;                 // glyph index in the face, for kerning
        bool baked = false;            // its bitmap is in the atlas (or it has none)
    };
    struct Face {
        std::unordered_map<char32_t, Glyph> glyphs;
        std::unordered_map<uint64_t, float> kerning; // (left index << 32 | right index) -> bake px
        float ascent = 0;                            // bake pixels above the baseline
    };

    struct Source; // the font files and the rasteriser's view of them

    [[nodiscard]] const Face& face(bool bold) const { return faces_[bold ? boldFace_ : 0]; }
    [[nodiscard]] const Glyph* find(const Face& face, char32_t cp) const;
    [[nodiscard]] float lineWidth(const Face& face, const std::u32string& line, float k) const;
    /// Bakes `g` of face `f` into the atlas (growing it) the first time it is drawn.
    void bake(int f, const Glyph& g) const;

    mutable Face faces_[2]; // glyphs learn their atlas place when baked
    int boldFace_ = 1; // 0 without a bold face
    std::shared_ptr<Source> source_;
    mutable std::vector<uint8_t> atlas_;
    mutable int atlasW_ = 0, atlasH_ = 0;
    mutable int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0; // where the next bitmap goes
    mutable uint64_t atlasVersion_ = 0;
    float lineFactor_ = 1.2f;
    bool ok_ = false;
    std::string error_;
};

} // namespace cw::desktop
