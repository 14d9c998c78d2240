// advert_overlay_test.cpp — the test advert: countdown, Skip at any time, Close after it.
#include "app/desktop/advert_overlay.h"

#include "platform/ads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace cw::desktop {
namespace {

// Shows a five-second test advert on a LocalAdService and drives AdvertOverlay through it with no
// window and no real clock. Time enters as the number given to update, clicks and keys enter
// through handle, and draw turns the overlay's state into labels to search. The overlay and the
// service share the advert's state: handle ends the showing in the service, and the overlay
// follows it. Drawing, button rectangles and input must all use the same 1280 by 720 viewport, or
// the clicks miss.
class DesktopAdvertOverlayTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so each test may rely on an advert
    // being on screen.
    void SetUp() override {
        ads.initialize(defaultAdGameId(), true);
        ads.setReady(true);
        ads.advertLength = 5;
        ads.show("Rewarded_Android");
        ASSERT_TRUE(ads.showing());
    }
    // Builds a left button release in the middle of the rectangle. No press comes first, so the
    // overlay has to act on the release alone.
    static SDL_Event clickAt(const Rect& r) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(r.x + r.w / 2);
        e.button.y = static_cast<int>(r.y + r.h / 2);
        return e;
    }
    // The match is on the whole text, so "Reward in 5 s" is not found by a part of it.
    bool hasLabel(const RenderList& l, const std::string& text) const {
        return std::any_of(l.ui.begin(), l.ui.end(), [&](const UiItem& it) {
            return it.kind == UiItem::Kind::Label && it.label.text == text;
        });
    }
    RenderList draw() const {
        RenderList l;
        l.viewportW = 1280;
        l.viewportH = 720;
        overlay.append(l, ads);
        return l;
    }

    LocalAdService ads{true};
    AdvertOverlay overlay;
};

TEST_F(DesktopAdvertOverlayTest, CountsDownThenOffersClose) {
    // The first update fixes the start of the countdown: at clock 100.0 all 5 seconds are still
    // left, so the clock's origin does not matter.
    overlay.update(ads, 100.0);
    ASSERT_TRUE(overlay.active());
    EXPECT_FLOAT_EQ(overlay.remaining(), 5);
    RenderList l = draw();
    EXPECT_TRUE(hasLabel(l, "Test advert"));
    EXPECT_TRUE(hasLabel(l, "Rewarded_Android"));
    EXPECT_TRUE(hasLabel(l, "Reward in 5 s"));
    EXPECT_TRUE(hasLabel(l, "Skip"));
    EXPECT_FALSE(hasLabel(l, "Close"));

    // Close does nothing before the countdown ends.
    EXPECT_TRUE(overlay.handle(clickAt(overlay.closeRect(1280, 720)), ads, 1280, 720));
    // The early click was reported as handled, yet the advert goes on: swallowing input and ending
    // the advert are separate results.
    EXPECT_TRUE(ads.showing());

    // 2.5 of 5 seconds have passed and 2.5 are left, which the label shows as 3.
    overlay.update(ads, 102.5);
    EXPECT_TRUE(hasLabel(draw(), "Reward in 3 s"));
    // 5.1 seconds have passed, and the remainder stops at 0 instead of going to -0.1.
    overlay.update(ads, 105.1);
    EXPECT_FLOAT_EQ(overlay.remaining(), 0);
    EXPECT_TRUE(hasLabel(draw(), "Close"));
    overlay.handle(clickAt(overlay.closeRect(1280, 720)), ads, 1280, 720);
    EXPECT_FALSE(ads.showing()) << "watched to the end";
    EXPECT_FALSE(overlay.active());
}

TEST_F(DesktopAdvertOverlayTest, SkipEndsItAtOnce) {
    struct Case {
        const char* how;
        SDL_Event event;
    };
    SDL_Event esc{};
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.sym = SDLK_ESCAPE;
    // The rectangle comes from a fresh overlay, so the button's place must not depend on the state
    // of the one under test.
    const Case cases[] = {{"Skip button", clickAt(AdvertOverlay{}.skipRect(1280, 720))}, {"Escape", esc}};
    for (const Case& c : cases) {
        // The first round uses the advert from SetUp and ends it, so the second has to make the
        // service ready and show another.
        if (!ads.showing()) {
            ads.setReady(true);
            ads.show("Interstitial_Android");
        }
        // Both rounds pass the same clock value, so no countdown time goes by before the skip.
        overlay.update(ads, 10.0);
        overlay.handle(c.event, ads, 1280, 720);
        EXPECT_FALSE(ads.showing()) << c.how;
    }
}

TEST_F(DesktopAdvertOverlayTest, SwallowsInputOnlyWhileShowing) {
    overlay.update(ads, 0);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_e;
    EXPECT_TRUE(overlay.handle(key, ads, 1280, 720)) << "the game underneath gets nothing";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(overlay.handle(quit, ads, 1280, 720)) << "closing the window still works";
    // The advert ends from the service's side here, without a click. After the next update the
    // same key that was swallowed above passes through and nothing is drawn.
    ads.finishShowing(ShowResult::Skipped);
    overlay.update(ads, 1);
    EXPECT_FALSE(overlay.handle(key, ads, 1280, 720));
    EXPECT_TRUE(draw().ui.empty());
}

} // namespace
} // namespace cw::desktop
