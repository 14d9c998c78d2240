// contrast_test.cpp — every text of the island's screens reads against what
// it is drawn on: a contrast ratio of 4.5 : 1 or more, worked out from the
// colours of the frame's own interface items (the scene's and the code's),
// with what is drawn over a text (a lock over a locked entry) darkening both.
//
// Text straight over the 3D world has no fixed background and is left out;
// the world labels carry a back of their own, which is checked.
#include "platform/player_prefs.h"
#include "engine/render_build.h"
#include "runner/script.h"
#include "runner/session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace cw {
namespace {

float channel(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float luminance(Color c) {
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}
float ratio(Color a, Color b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
Color over(Color below, Color c, float alpha) {
    return {below.r + (c.r - below.r) * alpha, below.g + (c.g - below.g) * alpha,
            below.b + (c.b - below.b) * alpha, 1};
}
bool under(const UiRect& r, float x, float y) {
    return x >= r.x && y >= r.y && x < r.x + r.w * r.fill && y < r.y + r.h;
}

TEST(ContrastTest, RatioOfTheKnownPairs) {
    EXPECT_NEAR(ratio({1, 1, 1, 1}, {0, 0, 0, 1}), 21, 0.01);
    EXPECT_NEAR(ratio({1, 0, 0, 1}, {0, 0, 0, 1}), 5.25, 0.01);
    EXPECT_NEAR(ratio({0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}), 3.98, 0.01);
}

struct Verdict {
    float ratio = 0;
    bool judged = false;
};

/// The text's colour and its background at a point of its letters, as drawn.
Verdict judge(const RenderList& list, size_t index, float x, float y) {
    Color bg{0, 0, 0, 1};
    float solid = 0; // how much of the background is interface, not world
    for (size_t i = 0; i < index; ++i) {
        const UiItem& it = list.ui[i];
        if (it.kind != UiItem::Kind::Rect || it.rect.icon >= 0 || !under(it.rect, x, y)) continue;
        bg = over(bg, it.rect.color, it.rect.color.a);
        solid = solid + (1 - solid) * it.rect.color.a;
    }
    if (solid < 0.5f) return {};
    const UiLabel& l = list.ui[index].label;
    Color ink = over(bg, l.color, l.color.a);
    float hidden = 0;
    for (size_t i = index + 1; i < list.ui.size(); ++i) {
        const UiItem& it = list.ui[i];
        if (it.kind != UiItem::Kind::Rect || it.rect.icon >= 0 || !under(it.rect, x, y)) continue;
        bg = over(bg, it.rect.color, it.rect.color.a);
        ink = over(ink, it.rect.color, it.rect.color.a);
        hidden = hidden + (1 - hidden) * it.rect.color.a;
    }
    // Under an open screen's panel, or the wash behind the menu, a text is
    // covered: not meant to be read, and judged where it is not.
    if (hidden >= 0.5f) return {};
    return {ratio(ink, bg), true};
}

TEST(ContrastTest, EveryTextOfEveryScreenReadsAtFourAndAHalfToOne) {
    const struct {
        const char* name;
        const char* script;
    } screens[] = {
        {"island", ""},
        {"first visit", "store clear\nscene Light\nframes 5\nseconds 12\n"},
        {"bag", "tap CanvasContoller.InventoryCanvasOn\nframes 2\n"},
        {"build", "tap CanvasContoller.BuildCanvasOn\nframes 2\n"},
        {"workbench", "goto OnVerstackEnter\nframes 3\n"},
        {"menu", "tap GameMenu.Open\nframes 2\n"},
        {"death", "set PlayerController.healthCount -2\nframes 3\n"},
        {"hungry", "set PlayerController.foodCount 0.1\nframes 3\n"},
    };
    for (const auto& sc : screens)
        for (bool contrast : {false, true}) {
            std::ostringstream diag, out;
            GameSession session(&diag);
            AppOptions o;
            o.scene = "Light";
            o.storePath = ::testing::TempDir() + "castaway_contrast.sqlite";
            std::string err;
            ASSERT_TRUE(session.open(o, &err)) << err;
            ScriptRunner runner(session, out);
            std::istringstream in(
                std::string("store set-int Done 1\nframes 5\ngoto TreeResource\nframes 5\n") +
                "set PlayerController.waterCount 0.5\nframes 2\n" + sc.script);
            runner.run(in);
            ASSERT_EQ(out.str().find("error"), std::string::npos) << sc.name << ": " << out.str();
            CameraState cam;
            cam.ui.highContrast = contrast;
            RenderList list;
            buildRenderList(session.world(), list, 915, 412, cam);
            for (size_t i = 0; i < list.ui.size(); ++i) {
                const UiItem& it = list.ui[i];
                if (it.kind != UiItem::Kind::Label || it.label.text.empty() ||
                    it.label.color.a < 0.05f)
                    continue;
                // The middle of the letters, and a little in from each end of them.
                const UiLabel& l = it.label;
                const float cy = l.y + l.h * 0.5f;
                const float inkW = std::min(l.w, static_cast<float>(l.text.size()) * l.size * 0.5f);
                const float x0 = l.align < 0
                                     ? l.x
                                     : (l.align > 0 ? l.x + l.w - inkW : l.x + (l.w - inkW) * 0.5f);
                for (float at : {0.15f, 0.5f, 0.85f}) {
                    const Verdict v = judge(list, i, x0 + inkW * at, cy);
                    if (!v.judged) continue;
                    EXPECT_GE(v.ratio, 4.5f) << sc.name << (contrast ? " (high contrast)" : "")
                                             << ": '" << l.text << "' at " << v.ratio << " : 1";
                }
            }
        }
}

} // namespace
} // namespace cw
