// label_clearance_test.cpp — which labels pinned in the world give way, and
// that what is kept stays whole and in order.
#include "engine/label_clearance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cw {
namespace {

// The box is always 120 by 30 at text size 20, so cases differ only in place and wording.
UiItem labelAt(float x, float y, const std::string& text) {
    UiItem it;
    it.kind = UiItem::Kind::Label;
    it.label.x = x, it.label.y = y, it.label.w = 120, it.label.h = 30;
    it.label.size = 20;
    it.label.text = text;
    return it;
}

// Leaves kind at its default, which is Rect.
UiItem rectAt(float x, float y, float w, float h, float alpha) {
    UiItem it;
    it.rect.x = x, it.rect.y = y, it.rect.w = w, it.rect.h = h;
    it.rect.color = {0, 0, 0, alpha};
    return it;
}

struct Pin {
    const char* text;
    float x, y;
    int sortOrder;
    float depth;
};

/// Pinned labels (one item each), then the screen's items; the texts kept, in order.
std::vector<std::string> kept(const std::vector<Pin>& pins, const std::vector<UiItem>& screen,
                              std::vector<UiTarget> targets = {}) {
    // Pinned labels take the front of the list and the screen's items follow. Each label's items
    // are the half-open range from itemBegin to itemEnd, one item long here.
    std::vector<UiItem> items;
    std::vector<PinnedLabel> labels;
    for (const Pin& p : pins) {
        PinnedLabel& l = labels.emplace_back();
        l.itemBegin = items.size();
        items.push_back(labelAt(p.x, p.y, p.text));
        l.itemEnd = items.size();
        l.sortOrder = p.sortOrder;
        l.depth = p.depth;
    }
    items.insert(items.end(), screen.begin(), screen.end());
    // Passed by reference and lowered by the call. Only the first count items mean anything
    // afterwards, and the first pinned of those are the labels that stayed.
    size_t count = items.size();
    std::vector<Rect> scratch;
    const size_t pinned = clearPinnedLabels(items, count, targets, labels, scratch, 800, 360);
    std::vector<std::string> out;
    for (size_t i = 0; i < pinned; ++i)
        out.push_back(items[i].label.text);
    EXPECT_EQ(count, pinned + screen.size()) << "the screen's own items all stay";
    return out;
}

TEST(LabelClearance, ScreensWinAndOfTwoLabelsTheHigherThenTheNearerStays) {
    using V = std::vector<std::string>;
    // Covers x 0 to 200 and y 0 to 100, so a label at 50, 50 falls under it and one at 500, 200
    // does not. The tint case uses the same rectangle at alpha 0.1, and the wash keeps alpha 0.8
    // but fills the 800 by 360 view.
    const UiItem panel = rectAt(0, 0, 200, 100, 0.8f);
    const struct {
        const char* what;
        std::vector<Pin> pins;
        std::vector<UiItem> screen;
        V want;
    } cases[] = {
        {"apart, both show",
         {{"Tree", 300, 200, 0, 5}, {"Stone", 500, 200, 0, 5}},
         {},
         V{"Tree", "Stone"}},
        {"under a panel", {{"Tree", 50, 50, 0, 5}, {"Stone", 500, 200, 0, 5}}, {panel}, V{"Stone"}},
        {"under a screen's text", {{"Tree", 300, 200, 0, 5}}, {labelAt(300, 205, "Hungry")}, V{}},
        {"a faint tint takes no place",
         {{"Tree", 50, 50, 0, 5}},
         {rectAt(0, 0, 200, 100, 0.1f)},
         V{"Tree"}},
        {"a wash over the whole view takes none",
         {{"Tree", 50, 50, 0, 5}},
         {rectAt(0, 0, 800, 360, 0.8f)},
         V{"Tree"}},
        {"the in-reach cue over the node's own name",
         {{"Stone", 300, 200, 0, 5}, {"In reach: Stone", 300, 210, 6, 5}},
         {},
         V{"In reach: Stone"}},
        {"same rank: the nearer",
         {{"Tree", 300, 200, 0, 9}, {"Tree", 310, 200, 0, 4}},
         {},
         V{"Tree"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kept(c.pins, c.screen), c.want) << c.what;
}

TEST(LabelClearance, AButtonMadeSeeThroughStillTakesItsPlace) {
    // The food buttons are drawn faint, yet a finger lands there.
    const std::vector<UiTarget> targets = {{UiTarget::Kind::Button, {}, {280, 190, 80, 60}}};
    EXPECT_TRUE(kept({{"Tree", 300, 200, 0, 5}}, {}, targets).empty());
}

TEST(LabelClearance, TheKeptLabelsTargetsStayAndTheHiddenOnesGo) {
    // The opaque rectangle covers Zone but not Camp, so only Zone goes.
    std::vector<UiItem> items = {labelAt(50, 50, "Zone"), labelAt(500, 200, "Camp"),
                                 rectAt(0, 0, 200, 100, 1)};
    std::vector<PinnedLabel> labels(2);
    // Each label owns one target, again as a half-open range. The third target belongs to no label
    // and must stay.
    labels[0].itemBegin = 0, labels[0].itemEnd = 1, labels[0].targetBegin = 0,
    labels[0].targetEnd = 1;
    labels[1].itemBegin = 1, labels[1].itemEnd = 2, labels[1].targetBegin = 1,
    labels[1].targetEnd = 2;
    const ObjectId zone{1, 1}, camp{2, 1}, screen{3, 1};
    std::vector<UiTarget> targets = {{UiTarget::Kind::Button, zone, {50, 50, 60, 30}},
                                     {UiTarget::Kind::Button, camp, {500, 200, 60, 30}},
                                     {UiTarget::Kind::Cover, screen, {0, 0, 200, 100}}};
    size_t count = items.size();
    std::vector<Rect> scratch;
    EXPECT_EQ(clearPinnedLabels(items, count, targets, labels, scratch, 800, 360), 1u);
    // What is left closes up in order: Camp moves from index 1 to 0 and the rectangle from 2 to 1.
    // The targets shift the same way, so each stays with its own object.
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(items[0].label.text, "Camp");
    EXPECT_EQ(items[1].kind, UiItem::Kind::Rect);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].object, camp);
    EXPECT_EQ(targets[1].object, screen);
}

TEST(LabelClearance, InkFollowsTheAlignmentAndTheLines) {
    UiItem it = labelAt(100, 100, "Tree");
    it.label.w = 200;
    it.label.h = 100;
    // "Tree" is 4 characters at size 20 and 0.55 per character, so 44 wide; one line is 24 high.
    // In a box from 100 to 300 the ink starts at 100 when left aligned, 178 when centred and 256
    // when right aligned.
    const struct {
        int align;
        float x;
    } cases[] = {{-1, 100}, {0, 100 + (200 - 44) * 0.5f}, {1, 300 - 44}};
    for (const auto& c : cases) {
        it.label.align = c.align;
        const Rect r = inkRect(it.label);
        EXPECT_FLOAT_EQ(r.x, c.x) << c.align;
        EXPECT_FLOAT_EQ(r.w, 44);
        EXPECT_FLOAT_EQ(r.h, 24);
    }
    it.label.text = "Watch an\n+10";
    EXPECT_FLOAT_EQ(inkRect(it.label).h, 48) << "two lines";
    // "Watch an" has 8 characters and gives 88, against 33 for "+10".
    EXPECT_FLOAT_EQ(inkRect(it.label).w, 8 * 20 * 0.55f) << "the longer line";
    it.label.text = "Watch an advert for\n+10";
    // The first line has 19 characters, which would be 209, so the box width of 200 caps it.
    EXPECT_FLOAT_EQ(inkRect(it.label).w, 200) << "never wider than its box";
}

} // namespace
} // namespace cw
