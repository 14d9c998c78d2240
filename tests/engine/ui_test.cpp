// ui_test.cpp — anchored layout and the interface's scale, visibility, buttons, the local advert service.
#include "engine/ads.h"
#include "engine/ui.h"
#include "engine/world.h"

#include <gtest/gtest.h>

namespace {

using namespace cw;

TEST(Layout, AnchorsScaleWithTheScreen) {
    World world;
    GameObject* canvas = world.create("canvas");
    canvas->addComponent<Canvas>();
    auto* full = canvas->addComponent<RectTransform>();
    // Anchors from 0 to 1 with zero offsets stretch the canvas over the whole screen, so the
    // button's anchors below are fractions of the screen itself.
    full->anchorMinX = full->anchorMinY = 0;
    full->anchorMaxX = full->anchorMaxY = 1;
    full->offsetMinX = full->offsetMinY = full->offsetMaxX = full->offsetMaxY = 0;
    GameObject* button = world.create("button", canvas);
    auto* rt = button->addComponent<RectTransform>();
    rt->anchorMinX = rt->anchorMaxX = 1; // bottom right corner
    rt->anchorMinY = rt->anchorMaxY = 1;
    // With both anchors on one point the offsets alone give the size: -20 - (-120) = 100. On a
    // 1280 by 720 screen the left edge is 1280 - 120 = 1160 and the top is 720 - 120 = 600, y
    // growing downwards.
    rt->offsetMinX = -120;
    rt->offsetMinY = -120;
    rt->offsetMaxX = -20;
    rt->offsetMaxY = -20;
    Rect r = layoutRect(*button, 1280, 720);
    EXPECT_FLOAT_EQ(r.x, 1160);
    EXPECT_FLOAT_EQ(r.y, 600);
    EXPECT_FLOAT_EQ(r.w, 100);
    // Twice the width and height doubles the offsets as well: 120 becomes 240 from the right edge
    // and the width of 100 becomes 200.
    Rect big = layoutRect(*button, 2560, 1440);
    EXPECT_FLOAT_EQ(big.x, 2560 - 240);
    EXPECT_FLOAT_EQ(big.w, 200);
    EXPECT_TRUE(uiVisible(*button));
    // The button's own active flag is left alone; it is hidden through its parent.
    canvas->setActive(false);
    EXPECT_FALSE(uiVisible(*button));
}

TEST(Layout, InterfaceScaleFitsTheReferenceButNeverUnderAThumb) {
    // The expected scale is the smaller of w / 1280 and h / 720, times hud, but not below kThumb /
    // kSmallestControl. For 2560 by 1080 that is min(2, 1.5) = 1.5. For 640 by 360 it would be
    // 0.5, so the lower limit applies instead.
    struct Case {
        const char* what;
        float w, h, hud, scale;
    } cases[] = {
        {"the reference screen", 1280, 720, 1, 1},
        {"its smallest interface size", 1280, 720, 0.8f, 0.8f},
        {"a wide window fits its height", 2560, 1080, 1, 1.5f},
        {"a tall phone fits its width", 915, 412, 1, 412.0f / 720},
        {"a small phone is held at a thumb", 640, 360, 1, kThumb / kSmallestControl},
        {"and its smallest interface size too", 640, 360, 0.8f, kThumb / kSmallestControl},
        {"a larger phone shrinks only to the thumb", 915, 412, 0.8f, kThumb / kSmallestControl},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(interfaceScale(c.w, c.h, c.hud), c.scale) << c.what;
}

TEST(ButtonTest, ClicksOnlyWhileInteractable) {
    World world;
    auto* b = world.create("b")->addComponent<Button>();
    // click() and press() below are each refused and each counted, which gives the two refused
    // taps.
    b->interactable = false;
    EXPECT_FALSE(b->click());
    EXPECT_FALSE(b->press());
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(b->refusedTaps(), 2) << "each refused tap is counted, so the game can say why";
    b->interactable = true;
    EXPECT_TRUE(b->press());
    EXPECT_TRUE(b->pressed());
    EXPECT_TRUE(b->release());
    // A click with nothing to run also returns false, but it does not add to refusedTaps(), so the
    // return value alone does not tell a refusal from an unbound button.
    EXPECT_FALSE(b->click()) << "no action bound";
    EXPECT_EQ(b->refusedTaps(), 2) << "taps that were allowed are not refusals";
}

// Writes every callback as one string in order of arrival, so a single comparison covers which
// calls came, with which placement, and in what order.
struct Listener : Component, AdListener {
    std::vector<std::string> calls;
    void OnAdsReady(const std::string& p) override { calls.push_back("ready " + p); }
    void OnAdsDidError(const std::string&) override { calls.push_back("error"); }
    void OnAdsDidStart(const std::string& p) override { calls.push_back("start " + p); }
    void OnAdsDidFinish(const std::string& p, ShowResult r) override {
        // The result is logged as its number, so ShowResult::Skipped appears as the 1 in "finish
        // Rewarded_Android 1".
        calls.push_back("finish " + p + " " + std::to_string(int(r)));
    }
};

TEST(LocalAds, HeadlessShowingFinishesBeforeTheNextFrameWithTheChosenOutcome) {
    World world;
    LocalAdService ads;
    world.setAds(&ads);
    auto* l = world.create("l")->addComponent<Listener>();
    // The listener and the placements are in place before initialize(), and the callbacks are
    // looked for after one frame has run.
    ads.addListener(l->gameObject().id(), l);
    ads.addPlacement("Rewarded_Android");
    ads.addPlacement("Interstitial_Android");
    ads.addPlacement("Rewarded_Android"); // named twice, announced once
    ads.initialize("1234567", true);
    world.frame(1.0f / 60);
    ASSERT_TRUE(ads.isReady());
    EXPECT_EQ(l->calls, (std::vector<std::string>{"ready Rewarded_Android", "ready Interstitial_Android"}))
        << "ready once for each placement the game named, in its order";
    ads.setNextResult(ShowResult::Skipped);
    ads.show("Rewarded_Android");
    EXPECT_FALSE(ads.isReady()) << "not ready while showing";
    // Marks where the log stood before the showing is carried out. The size check below uses "at
    // least" because more entries, such as another ready, may follow the start and the finish.
    size_t before = l->calls.size();
    world.frame(1.0f / 60);
    ASSERT_GE(l->calls.size(), before + 2);
    EXPECT_EQ(l->calls[before], "start Rewarded_Android");
    EXPECT_EQ(l->calls[before + 1], "finish Rewarded_Android 1");
    EXPECT_TRUE(ads.isReady()) << "ready again after the showing";
    ads.setReady(false);
    EXPECT_FALSE(ads.isReady());
}

TEST(LocalAds, MalformedGameIdIsAnErrorCallbackNotACrash) {
    World world;
    LocalAdService ads;
    world.setAds(&ads);
    auto* l = world.create("l")->addComponent<Listener>();
    ads.addListener(l->gameObject().id(), l);
    // Letters among the digits make the id malformed. The error has to be the first entry in the
    // log, so no ready call may come before it.
    ads.initialize("12ab", true);
    world.frame(1.0f / 60);
    ASSERT_FALSE(l->calls.empty());
    EXPECT_EQ(l->calls.front(), "error");
    EXPECT_FALSE(ads.isReady());
}

} // namespace
