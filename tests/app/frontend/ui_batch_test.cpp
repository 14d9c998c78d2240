// ui_batch_test.cpp — interface geometry: fill fractions, shapes, order, scaling, runs, kept
// labels.
#include "app/frontend/ui_batch.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace cw::desktop {
namespace {

// Leaves the colour and corner flags at their defaults. The tests count on that default colour
// being visible, because a rect that is too faint gets no vertices.
UiItem rect(float x, float y, float w, float h, float fill = 1) {
    UiItem it;
    it.kind = UiItem::Kind::Rect;
    it.rect.x = x, it.rect.y = y, it.rect.w = w, it.rect.h = h;
    it.rect.fill = fill;
    return it;
}

// Starts inside out, with the low corner above the high one, so the first vertex sets all four
// sides.
struct Bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

// Covers the vertices from `from` up to but not including `to`. A rect is six of them, so the
// second rect of a batch is 6 to 12.
Bounds bounds(const std::vector<UiVertex>& v, size_t from, size_t to) {
    Bounds b;
    for (size_t i = from; i < to; ++i) {
        b.x0 = std::min(b.x0, v[i].x), b.x1 = std::max(b.x1, v[i].x);
        b.y0 = std::min(b.y0, v[i].y), b.y1 = std::max(b.y1, v[i].y);
    }
    return b;
}

TEST(DesktopUiBatchTest, FillCutsTheRectFromTheLeft) {
    struct Case {
        float fill;
        size_t vertices;
        float right;
    } cases[] = {{1, 6, 110}, {0.5f, 6, 60}, {0.25f, 6, 35}, {0, 0, 0}, {1.5f, 6, 110}, {-1, 0, 0}};
    // The right side is 10 + 100 * fill, so a fill of 0.25 ends at 35. Values outside 0 to 1 are
    // held to that range: 1.5 ends at 110 like a full bar, while -1 leaves nothing to draw and
    // gives no vertices.
    for (const Case& c : cases) {
        UiBatch b;
        b.build({rect(10, 20, 100, 10, c.fill)}, nullptr, 1, 1);
        ASSERT_EQ(b.vertices().size(), c.vertices) << c.fill;
        if (!c.vertices) continue;
        const Bounds r = bounds(b.vertices(), 0, 6);
        EXPECT_FLOAT_EQ(r.x0, 10) << c.fill;
        EXPECT_FLOAT_EQ(r.x1, c.right) << c.fill;
        // The shape is still that of the whole rect, so rounded ends stay where they belong.
        EXPECT_FLOAT_EQ(b.vertices()[0].halfW, 50) << c.fill;
        // `u` is measured from the centre of the whole rect, so its left side is at -50 even when
        // only a quarter is drawn.
        EXPECT_FLOAT_EQ(b.vertices()[0].u, -50) << c.fill;
    }
}

TEST(DesktopUiBatchTest, CornerStyleFollowsTheFlags) {
    struct Case {
        bool rounded, circle;
        float radius;
    } cases[] = {{false, false, -1}, {true, false, UiBatch::cornerRadius(80, 40)}, {false, true, 20}, {true, true, 20}};
    // A radius of -1 stands for square corners. A circle takes half the shorter side, 20 for 80 by
    // 40, and wins when both flags are set.
    for (const Case& c : cases) {
        UiItem it = rect(0, 0, 80, 40);
        it.rect.rounded = c.rounded;
        it.rect.circle = c.circle;
        UiBatch b;
        b.build({it}, nullptr, 1, 1);
        ASSERT_EQ(b.vertices().size(), 6u);
        EXPECT_FLOAT_EQ(b.vertices()[0].radius, c.radius) << c.rounded << c.circle;
        EXPECT_FLOAT_EQ(b.vertices()[0].mode, 0);
    }
    EXPECT_FLOAT_EQ(UiBatch::cornerRadius(200, 16), 8) << "a thin bar is a pill";
    EXPECT_LE(UiBatch::cornerRadius(400, 300), 18) << "a panel keeps a modest curve";
}

TEST(DesktopUiBatchTest, ScalesToPixelsAndKeepsListOrder) {
    UiItem a = rect(10, 10, 20, 20), hidden = rect(0, 0, 50, 50), c = rect(40, 10, 20, 20);
    hidden.rect.color.a = 0;
    UiBatch b;
    b.build({a, hidden, c}, nullptr, 2, 3);
    ASSERT_EQ(b.vertices().size(), 12u) << "the invisible rect is skipped";
    // The x scale is 2 and the y scale 3: the first rect starts at 10 * 2 = 20 and ends at (10 +
    // 20) * 3 = 90. The second group starts at 80, the third item's place, which shows the hidden
    // one left no gap.
    const Bounds first = bounds(b.vertices(), 0, 6), second = bounds(b.vertices(), 6, 12);
    EXPECT_FLOAT_EQ(first.x0, 20);
    EXPECT_FLOAT_EQ(first.y1, 90);
    EXPECT_FLOAT_EQ(second.x0, 80);
}

TEST(DesktopUiBatchTest, LabelsNeedALoadedFont) {
    UiItem label;
    label.kind = UiItem::Kind::Label;
    label.label = {0, 0, 200, 40, "Wood", {1, 1, 1, 1}, 24, 0, false};
    UiBatch b;
    // No font and a font that failed to load have to behave alike: the label is dropped and the
    // build goes on.
    b.build({label}, nullptr, 1, 1);
    EXPECT_TRUE(b.vertices().empty());
    Font missing;
    (void)missing.load("/nonexistent.ttf", "/nonexistent.ttf");
    b.build({label}, &missing, 1, 1);
    EXPECT_TRUE(b.vertices().empty());

    Font font;
    // What needs no font has been checked by now, so a machine without one skips only the rest.
    if (!font.load()) GTEST_SKIP() << font.error();
    // The second rect covers the word, so it must come after the text.
    b.build({rect(0, 0, 200, 40), label, rect(0, 0, 200, 40)}, &font, 1, 1);
    // Each of the four letters is a quad of six vertices, so the total is 6 + 24 + 6 = 36.
    ASSERT_EQ(b.vertices().size(), 6u + 4 * 6 + 6u);
    EXPECT_FLOAT_EQ(b.vertices()[0].mode, 0);
    EXPECT_FLOAT_EQ(b.vertices()[6].mode, 1) << "text sits between the rects, in list order";
    EXPECT_FLOAT_EQ(b.vertices().back().mode, 0);
    ASSERT_EQ(b.runs().size(), 3u);
    EXPECT_FALSE(b.runs()[0].text);
    EXPECT_TRUE(b.runs()[1].text);
    EXPECT_FALSE(b.runs()[2].text);
}

UiItem label(float x, float y, const char* text) {
    UiItem it;
    it.kind = UiItem::Kind::Label;
    it.label = {x, y, 100, 40, text, {1, 1, 1, 1}, 20, 0, false};
    return it;
}

// A run holds only rects or only text. An item may join an earlier run of its kind as long as it
// does not slip under something it should cover.
TEST(DesktopUiBatchTest, ItemsShareRunsUnlessAnOverlapNeedsTheOrder) {
    Font font;
    if (!font.load()) GTEST_SKIP() << font.error();
    struct Case {
        const char* what;
        std::vector<UiItem> items;
        // In the first case three faces and three labels alternate in the list, yet two runs are
        // enough since no face touches an earlier label. In the second the panel overlaps "Wood",
        // so it needs a run after that text, and "Menu" needs another on top. In the third the
        // panel touches nothing and is drawn first, though it comes last in the list.
        std::vector<bool> runs; // text or not, in draw order
    } cases[] = {
        {"a row of labelled buttons: faces, then labels",
         {rect(0, 0, 100, 40), label(0, 0, "Bag"), rect(110, 0, 100, 40), label(110, 0, "Build"), rect(220, 0, 100, 40),
          label(220, 0, "Save")},
         {false, true}},
        {"a panel over a label covers it",
         {rect(0, 0, 100, 40), label(0, 0, "Wood"), rect(0, 0, 300, 300), label(150, 150, "Menu")},
         {false, true, false, true}},
        {"a label beside a later panel keeps its run", {label(0, 0, "Wood"), rect(400, 400, 50, 50)}, {false, true}},
        {"rects over rects stay in one run", {rect(0, 0, 50, 50), rect(10, 10, 50, 50), rect(20, 20, 50, 50)}, {false}},
    };
    for (const Case& c : cases) {
        UiBatch b;
        b.build(c.items, &font, 1, 1);
        ASSERT_EQ(b.runs().size(), c.runs.size()) << c.what;
        size_t next = 0;
        for (size_t i = 0; i < c.runs.size(); ++i) {
            EXPECT_EQ(b.runs()[i].text, c.runs[i]) << c.what << ", run " << i;
            // Runs must follow each other without gaps or overlaps and end with the last vertex,
            // so that drawing them in turn draws each vertex once.
            EXPECT_EQ(b.runs()[i].first, next) << c.what;
            next += b.runs()[i].count;
            for (size_t v = b.runs()[i].first; v < next; ++v)
                ASSERT_FLOAT_EQ(b.vertices()[v].mode, c.runs[i] ? 1 : 0) << c.what;
        }
        EXPECT_EQ(next, b.vertices().size()) << c.what;
    }
    // Rects over rects keep their list order inside the run.
    UiBatch b;
    // Picks the case with only rects by its place in the table, so keep it fourth when adding
    // others.
    b.build(cases[3].items, &font, 1, 1);
    EXPECT_FLOAT_EQ(bounds(b.vertices(), 0, 6).x0, 0);
    EXPECT_FLOAT_EQ(bounds(b.vertices(), 12, 18).x0, 20);
}

TEST(DesktopUiBatchTest, ItemsTooFaintToShowAreSkipped) {
    UiItem clear = rect(0, 0, 1280, 300), faint = rect(0, 0, 10, 10), seen = rect(0, 0, 10, 10);
    clear.rect.color.a = 0.001f; // a click catcher over the screen's lower half
    // In 8-bit colour 1/600 is 0.43 of a step and rounds to nothing, while 1/255 is one full step
    // and must be kept. The limit lies somewhere between the two.
    faint.rect.color.a = 1.0f / 600;
    seen.rect.color.a = 1.0f / 255;
    UiBatch b;
    b.build({clear, faint, seen}, nullptr, 1, 1);
    EXPECT_EQ(b.vertices().size(), 6u);
}

} // namespace
} // namespace cw::desktop

namespace cw::desktop {
namespace {

// Compares floats exactly, with no tolerance: a kept quad has to be the very one a fresh layout
// computes.
bool sameVertices(const std::vector<UiVertex>& a, const std::vector<UiVertex>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const UiVertex& p, const UiVertex& q) {
               return p.x == q.x && p.y == q.y && p.u == q.u && p.v == q.v && p.r == q.r &&
                      p.g == q.g && p.b == q.b && p.a == q.a && p.mode == q.mode;
           });
}

// One batch kept over frames reuses the quads of labels that stayed the same;
// whatever changed, it must build what a fresh batch builds.
TEST(DesktopUiBatchTest, KeptLabelsMatchAFreshLayout) {
    Font font;
    if (!font.load()) GTEST_SKIP() << font.error();
    const std::vector<UiItem> first{rect(0, 0, 50, 10, 0.5f), label(10, 10, "Wood 3"),
                                    label(10, 40, "Stone 1")};
    struct Case {
        const char* what;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*change)(std::vector<UiItem>&);
    } cases[] = {
        {"nothing", [](std::vector<UiItem>&) {}},
        {"a bar fills", [](std::vector<UiItem>& l) { l[0].rect.fill = 0.75f; }},
        {"a text", [](std::vector<UiItem>& l) { l[1].label.text = "Wood 4"; }},
        {"a colour",
         [](std::vector<UiItem>& l) {
             l[2].label.color = {1, 0, 0, 0.5f};
         }},
        {"a place", [](std::vector<UiItem>& l) { l[2].label.x = 30; }},
        {"a size", [](std::vector<UiItem>& l) { l[1].label.size = 14; }},
        {"the labels swap places",
         [](std::vector<UiItem>& l) { std::swap(l[1].label.text, l[2].label.text); }},
        {"a label more in front",
         [](std::vector<UiItem>& l) { l.insert(l.begin(), label(200, 10, "New glyphs: qxzj")); }},
    };
    UiBatch kept;
    kept.build(first, &font, 2, 2);
    for (const Case& c : cases) {
        std::vector<UiItem> items = first;
        c.change(items);
        // `kept` has just built `first`, so this build meets the old labels with exactly one
        // change.
        kept.build(items, &font, 2, 2);
        UiBatch fresh;
        fresh.build(items, &font, 2, 2);
        EXPECT_TRUE(sameVertices(kept.vertices(), fresh.vertices())) << c.what;
        // Goes back to the first list so that each case starts from the same kept labels and not
        // from the previous case's change.
        kept.build(first, &font, 2, 2);
    }
    // Another scale lays every label out again.
    kept.build(first, &font, 1, 1);
    // The last build of `kept` before this was at scale 2, so quads reused from it would be twice
    // too large.
    UiBatch fresh;
    fresh.build(first, &font, 1, 1);
    EXPECT_TRUE(sameVertices(kept.vertices(), fresh.vertices())) << "a new scale";
}

} // namespace
} // namespace cw::desktop
