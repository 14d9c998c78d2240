// font_test.cpp — UTF-8 decoding, glyph coverage, measuring and layout of Font.
#include "app/frontend/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace cw::desktop {
namespace {

// Follows text from bytes to quads: decodeUtf8 turns bytes into code points, and Font measures,
// fits and lays out strings as quads that point into one glyph atlas. The fixture's tests share a
// single Font, loaded once for the suite, so glyphs baked by one are still there for the next. The
// bake and file tests build their own Font, because they need an untouched atlas or particular
// paths. Positions are compared within a few pixels, since a quad is larger than the outline it
// carries.
TEST(DesktopUtf8Test, DecodesAndReplacesBadSequences) {
    // Some literals are split, as in "a\x80" "b", because a hex escape takes in every hex digit
    // that follows it, and b is one. A bad sequence yields one U+FFFD as a whole, not one per
    // byte: ED A0 80 gives a single mark, and E2 82 before a b gives one mark and keeps the b.
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    } cases[] = {
        {"ascii", "Ok 1", U"Ok 1"},
        {"latin-1", "Caf\xC3\xA9", U"Caf\u00E9"},
        {"cyrillic", "\xD0\x94\xD0\xB0", U"\u0414\u0430"},
        {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
        {"four bytes", "\xF0\x9F\x8C\xB4", U"\U0001F334"},
        {"stray continuation", "a\x80" "b", U"a\uFFFDb"},
        {"truncated at end", "a\xE2\x82", U"a\uFFFD"},
        {"truncated mid-text", "\xE2\x82" "b", U"\uFFFDb"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"past unicode", "\xF4\x90\x80\x80", U"\uFFFD"},
        {"invalid lead", "\xFF" "x", U"\uFFFDx"},
        {"empty", "", U""},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.name;
}

class DesktopFontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        font_ = new Font;
        if (!font_->load()) GTEST_SKIP_("DejaVu fonts are not installed");
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    void SetUp() override {
        // Without the fonts each fixture test is skipped with the load error, instead of failing
        // on zero widths.
        if (!font_->ok()) GTEST_SKIP() << font_->error();
    }
    // Collects the quads of regular-face text in a box whose top left corner is fixed at (100,
    // 50); the expected positions in the tests below build on that origin.
    static std::vector<GlyphQuad> lay(const std::string& text, float w, float h, float size, int align) {
        std::vector<GlyphQuad> q;
        font_->layout(text, 100, 50, w, h, size, align, false, [&](const GlyphQuad& g) { q.push_back(g); });
        return q;
    }
    static Font* font_;
};

Font* DesktopFontTest::font_ = nullptr;

TEST_F(DesktopFontTest, CoversLatinLatin1AndCyrillic) {
    for (char32_t cp : {U'A', U'z', U'0', U'\u00E9', U'\u00DF', U'\u0416', U'\u044F', U'\u0451', U'\u20AC'}) {
        EXPECT_TRUE(font_->hasGlyph(cp)) << static_cast<uint32_t>(cp);
        EXPECT_TRUE(font_->hasGlyph(cp, true)) << static_cast<uint32_t>(cp);
    }
    EXPECT_FALSE(font_->hasGlyph(U'\u4E00')) << "CJK is not baked";
    EXPECT_GE(font_->atlasWidth(), 512);
    // The atlas has one byte per pixel.
    EXPECT_EQ(font_->atlas().size(), static_cast<size_t>(font_->atlasWidth() * font_->atlasHeight()));
}

TEST_F(DesktopFontTest, MeasureScalesWithSizeAndTakesTheWidestLine) {
    EXPECT_EQ(font_->measure("", 24), 0);
    const float w24 = font_->measure("Castaway", 24), w48 = font_->measure("Castaway", 48);
    EXPECT_GT(w24, 50);
    // Only near twice: the tolerance is one percent of the larger width.
    EXPECT_NEAR(w48, 2 * w24, 0.01f * w48);
    EXPECT_GT(font_->measure("Castaway", 24, true), w24) << "bold is wider";
    EXPECT_FLOAT_EQ(font_->measure("ab\nCastaway\nc", 24), w24);
    // Characters outside the atlas still take room (drawn as a replacement mark).
    EXPECT_GT(font_->measure("\xE4\xB8\x80", 24), 0);
}

TEST_F(DesktopFontTest, LayoutAlignsInTheBox) {
    const float boxW = 400, boxH = 60;
    struct Case {
        int align;
        const char* name;
    } cases[] = {{-1, "left"}, {0, "centre"}, {1, "right"}};
    const float width = font_->measure("Wood", 24);
    for (const Case& c : cases) {
        std::vector<GlyphQuad> q = lay("Wood", boxW, boxH, 24, c.align);
        ASSERT_EQ(q.size(), 4u) << c.name;
        // Taking the first and last quad as the text's two ends relies on layout emitting them
        // from left to right.
        float left = q.front().x0, right = q.back().x1, top = 1e9f, bottom = -1e9f;
        for (const GlyphQuad& g : q) top = std::min(top, g.y0), bottom = std::max(bottom, g.y1);
        // With a text width of 60, for example, the left edge is expected at 100, at 100 + 340 / 2
        // = 270 when centred, and at 440 when aligned right.
        const float expectedLeft = c.align < 0 ? 100 : c.align > 0 ? 100 + boxW - width : 100 + (boxW - width) / 2;
        // Quads include the distance-field padding, a few pixels round each glyph.
        EXPECT_NEAR(left, expectedLeft, 6) << c.name;
        EXPECT_NEAR(right - left, width, 10) << c.name;
        EXPECT_NEAR((top + bottom) / 2, 50 + boxH / 2, 5) << c.name << ": centred vertically";
    }
}

TEST_F(DesktopFontTest, LayoutSkipsBlanksAndStacksLines) {
    EXPECT_EQ(lay("a b", 200, 40, 20, 0).size(), 2u) << "a space emits no quad";
    std::vector<GlyphQuad> two = lay("A\nA", 200, 100, 20, 0);
    ASSERT_EQ(two.size(), 2u);
    // Both lines hold the same letter, so the padding and the height above the baseline cancel out
    // and the difference is the line advance alone.
    EXPECT_NEAR(two[1].y0 - two[0].y0, font_->lineHeight(20), 0.01f);
    EXPECT_FLOAT_EQ(two[0].x0, two[1].x0);
    for (const GlyphQuad& g : two) {
        EXPECT_LT(g.u0, g.u1);
        EXPECT_LT(g.v0, g.v1);
        EXPECT_LE(g.u1, 1.0f);
        EXPECT_LE(g.v1, 1.0f);
    }
}

TEST_F(DesktopFontTest, FitKeepsWrapsOrShrinksSoEveryGlyphStaysInItsBox) {
    const std::string hint = "Trees: swing at one for wood";
    const float wide = font_->measure(hint, 20);
    // The width is given as a share of the text's own width at size 20, so the cases hold whatever
    // the font's metrics are. At 0.6 of the width, a height of 60 has room for a second line and
    // the size stays; a height of 22 has not, so the text shrinks to about 20 * 0.6 = 12. A single
    // word has no place to break and can only shrink.
    struct Case {
        const char* name;
        std::string text;
        float w, h;
        bool sameSize, wrapped;
    } cases[] = {
        {"fits as it is", hint, wide + 4, 24, true, false},
        {"two lines at the same size", hint, wide * 0.6f, 60, true, true},
        {"one line, no room to wrap: smaller", hint, wide * 0.6f, 22, false, false},
        {"one long word: smaller", "Workbench", font_->measure("Workbench", 20) * 0.5f, 40, false, false},
        {"own line breaks kept, shrunk to the height", "A\nB\nC", 100, 40, false, true},
        {"a box lower than the text", "Hit", 200, 10, false, false},
    };
    for (const Case& c : cases) {
        const FittedText f = font_->fit(c.text, c.w, c.h, 20);
        // An exact comparison is right here: text that fits must get the requested size back
        // untouched, not one recomputed to nearly 20.
        EXPECT_EQ(f.size == 20, c.sameSize) << c.name << ": " << f.size;
        EXPECT_EQ(f.wrapped(), c.wrapped) << c.name;
        EXPECT_GT(f.size, 0) << c.name;
        EXPECT_LE(font_->measure(f.text, f.size), c.w) << c.name;
        // Glyph quads carry the distance field's margin of a few pixels.
        const float margin = 4;
        // Aligned left, the text starts at the box's edge, so a line that is too wide shows up
        // past the right side.
        font_->layout(f.text, 100, 50, c.w, c.h, f.size, -1, false, [&](const GlyphQuad& q) {
            EXPECT_GE(q.x0, 100 - margin) << c.name;
            EXPECT_LE(q.x1, 100 + c.w + margin) << c.name;
        });
    }
}

TEST(DesktopFontFileTest, MissingFileIsReportedAndDrawsNothing) {
    Font f;
    EXPECT_FALSE(f.load("/nonexistent/regular.ttf", "/nonexistent/bold.ttf"));
    EXPECT_FALSE(f.ok());
    EXPECT_NE(f.error().find("/nonexistent/regular.ttf"), std::string::npos);
    // A font that failed to load can still be called: it measures zero and never calls the quad
    // callback.
    EXPECT_EQ(f.measure("text", 20), 0);
    int quads = 0;
    f.layout("text", 0, 0, 100, 20, 20, 0, false, [&](const GlyphQuad&) { ++quads; });
    EXPECT_EQ(quads, 0);
}

// Glyphs are baked when first laid out; the atlas grows taller as they come.
// Every quad must still point at its own glyph's pixels after growing.
TEST(DesktopFontBakeTest, GlyphsAreBakedOnFirstUseAndStayFoundAsTheAtlasGrows) {
    Font f;
    if (!f.load()) GTEST_SKIP() << f.error();
    auto inked = [&](const GlyphQuad& q) { // the quad's atlas rect holds the glyph's outline
        int inside = 0;
        // Texture coordinates are fractions of the atlas, so they are scaled by its size at the
        // time of the call; the quads passed in must come from a layout done after the last
        // growth.
        const int x0 = int(q.u0 * float(f.atlasWidth())), x1 = int(q.u1 * float(f.atlasWidth()));
        const int y0 = int(q.v0 * float(f.atlasHeight())), y1 = int(q.v1 * float(f.atlasHeight()));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) inside += f.atlas()[size_t(y) * size_t(f.atlasWidth()) + size_t(x)] > 128;
        return inside > 0;
    };
    auto quads = [&](const std::string& text, bool bold) {
        std::vector<GlyphQuad> q;
        f.layout(text, 0, 0, 2000, 60, 30, -1, bold, [&](const GlyphQuad& g) { q.push_back(g); });
        return q;
    };
    // Read before the first layout, since laying out is what bakes glyphs and moves the version
    // on.
    const uint64_t fresh = f.atlasVersion();
    const int firstHeight = f.atlasHeight();
    const auto hello = quads("Hello", false);
    EXPECT_NE(f.atlasVersion(), fresh) << "drawing bakes";
    const uint64_t baked = f.atlasVersion();
    (void)quads("Hello", false);
    EXPECT_EQ(f.atlasVersion(), baked) << "the same text again bakes nothing";
    // Every glyph of both faces: the atlas has to grow.
    std::string all;
    auto add = [&](char32_t first, char32_t last) {
        for (char32_t cp = first; cp <= last; ++cp) {
            if (cp < 0x80) {
                all += char(cp);
            } else { // two bytes cover everything below U+0800
                // U+0416 becomes 0xC0 | 0x10 = D0 and 0x80 | 0x16 = 96.
                all += char(0xC0 | (cp >> 6));
                all += char(0x80 | (cp & 0x3F));
            }
        }
    };
    // The ranges leave out the space and the control codes. They hold 94 + 223 + 256 = 573
    // characters, asked for once in each face.
    add(0x21, 0x7E);
    add(0xA1, 0x17F);
    add(0x400, 0x4FF);
    for (bool bold : {false, true}) (void)quads(all, bold);
    EXPECT_GT(f.atlasHeight(), firstHeight);
    // Laid out afresh instead of reusing hello: a glyph at row 64 has v = 0.125 in an atlas 512
    // high but 0.0625 once it is 1024 high.
    const auto again = quads("Hello", false);
    ASSERT_EQ(again.size(), hello.size());
    for (const GlyphQuad& q : again) EXPECT_TRUE(inked(q));
    for (const GlyphQuad& q : quads(all, true)) EXPECT_TRUE(inked(q));
}

TEST(DesktopFontFileTest, MissingBoldFallsBackToRegular) {
    Font f;
    if (!f.load(Font::kRegularPath, "/nonexistent/bold.ttf")) GTEST_SKIP() << f.error();
    // Load succeeds with the regular face alone, and bold text then takes the regular widths.
    EXPECT_FLOAT_EQ(f.measure("Castaway", 24, true), f.measure("Castaway", 24, false));
    int quads = 0;
    f.layout("Ab", 0, 0, 100, 20, 20, 0, true, [&](const GlyphQuad& q) {
        ++quads;
        EXPECT_GT(q.u1, q.u0);
    });
    EXPECT_EQ(quads, 2);
}

} // namespace
} // namespace cw::desktop
