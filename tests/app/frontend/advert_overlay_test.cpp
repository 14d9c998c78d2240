// advert_overlay_test.cpp — the test advert: countdown, Skip at any time, Close after it,
// words for the player and a reward line only where a reward is waiting.
#include "app/frontend/advert_overlay.h"

#include "app/frontend/pointer_events.h"
#include "support/screen_sizes.h"

#include "core/game_registry.h"
#include "engine/ads.h"
#include "engine/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace cw::desktop {
namespace {

// Runs an AdvertOverlay against a LocalAdService with no window, on a clock the tests make up. The
// fixture begins with an advert already showing; a test then calls update() with a time and a
// reward, and looks at the labels that append() draws or sends SDL events through handle(). State
// passes both ways between the two objects: update() picks up a showing from the service, and
// handle() can end it there. The reward flags and the button rectangles are checked without a
// showing taking part.
class DesktopAdvertOverlayTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so every test of this fixture can
    // count on a showing advert.
    void SetUp() override {
        ads.initialize(defaultAdGameId(), true);
        ads.setReady(true);
        ads.advertLength = 5;
        ads.show("Rewarded_Android");
        ASSERT_TRUE(ads.showing());
    }
    static SDL_Event clickAt(const Rect& r) { return test::clickAt(r); }
    // Compares the whole text, so "Close" is not found inside a longer line such as "You can close
    // it in 5 s".
    bool hasLabel(const RenderList& l, const std::string& text) const {
        return std::any_of(l.ui.begin(), l.ui.end(), [&](const UiItem& it) {
            return it.kind == UiItem::Kind::Label && it.label.text == text;
        });
    }
    // Starts from an empty list each time, so labels of an earlier moment cannot linger. The size
    // must match the one the tests give to handle() and closeRect().
    RenderList draw() const {
        RenderList l;
        l.viewportW = 1280;
        l.viewportH = 720;
        overlay.append(l);
        return l;
    }

    LocalAdService ads{true};
    AdvertOverlay overlay;
};

TEST_F(DesktopAdvertOverlayTest, CountsDownThenOffersClose) {
    // The clock starts at 100 rather than 0, so a full 5 seconds left shows that time counts from
    // the start of the showing.
    overlay.update(ads, 100.0, AdvertReward::Revive);
    ASSERT_TRUE(overlay.active());
    EXPECT_FLOAT_EQ(overlay.remaining(), 5);
    RenderList l = draw();
    EXPECT_TRUE(hasLabel(l, "Reward in 5 s"));
    EXPECT_TRUE(hasLabel(l, "Skip, no reward"));
    EXPECT_FALSE(hasLabel(l, "Close"));

    // Close does nothing before the countdown ends.
    EXPECT_TRUE(overlay.handle(clickAt(overlay.closeRect(1280, 720)), ads, 1280, 720));
    // The click was swallowed, yet the advert goes on.
    EXPECT_TRUE(ads.showing());

    // At 102.5 there are 2.5 seconds left and the label says 3, so the countdown rounds up. The
    // reward passed here differs from the first one on purpose.
    overlay.update(ads, 102.5, AdvertReward::None);
    EXPECT_TRUE(hasLabel(draw(), "Reward in 3 s")) << "what a showing promises is fixed when it starts";
    // 5.1 seconds have passed by now; the remaining time stops at 0 instead of going to -0.1.
    overlay.update(ads, 105.1);
    EXPECT_FLOAT_EQ(overlay.remaining(), 0);
    EXPECT_TRUE(hasLabel(draw(), "Close"));
    overlay.handle(clickAt(overlay.closeRect(1280, 720)), ads, 1280, 720);
    EXPECT_FALSE(ads.showing()) << "watched to the end";
    // The click alone makes the overlay inactive, with no update() in between.
    EXPECT_FALSE(overlay.active());
}

TEST_F(DesktopAdvertOverlayTest, SpeaksToThePlayerAndPromisesOnlyWhatIsPaid) {
    struct Case {
        AdvertReward reward;
        const char* line;      // what watching gives
        const char* countdown; // at the start
    } cases[] = {
        {AdvertReward::None, "A short break from the island", "You can close it in 5 s"},
        {AdvertReward::Revive, "Watch to the end to come back to life", "Reward in 5 s"},
        {AdvertReward::Materials, "Watch to the end for 10 wood and 10 stone", "Reward in 5 s"},
        {AdvertReward::ReviveAndMaterials, "Watch to the end: back to life, 10 wood and 10 stone", "Reward in 5 s"},
    };
    for (const Case& c : cases) {
        // Both placements expect the same words: the text follows the reward, not the placement.
        for (const char* placement : {"Interstitial_Android", "Rewarded_Android"}) {
            ads.finishShowing(ShowResult::Skipped);
            // The overlay has to see the old showing end before the next one starts, because its
            // promise is fixed at the start. Without this update the last case's line could stay.
            overlay.update(ads, 0);
            ads.setReady(true);
            ads.show(placement);
            overlay.update(ads, 50.0, c.reward);
            const RenderList l = draw();
            EXPECT_TRUE(hasLabel(l, c.line)) << placement;
            EXPECT_TRUE(hasLabel(l, c.countdown)) << placement;
            for (const UiItem& it : l.ui) {
                if (it.kind != UiItem::Kind::Label) continue;
                EXPECT_EQ(it.label.text.find("_Android"), std::string::npos) << "no placement names: " << it.label.text;
                if (c.reward == AdvertReward::None) {
                    // Leaving off the first letter catches both "Reward" and "reward".
                    EXPECT_EQ(it.label.text.find("eward"), std::string::npos) << "no reward promised: " << it.label.text;
                }
            }
        }
    }
}

TEST(DesktopAdvertRewardTest, FollowsTheGamesPendingFlags) {
    game::registerGame(Registry::global());
    const StaticField* die = Registry::global().findStatic("CanvasContoller.dieBool");
    const StaticField* boost = Registry::global().findStatic("CanvasContoller.boostBool");
    // Stops the test before a missing field would be dereferenced below.
    ASSERT_TRUE(die && boost);
    struct Case {
        bool die, boost;
        AdvertReward expected;
    } cases[] = {{false, false, AdvertReward::None},
                 {true, false, AdvertReward::Revive},
                 {false, true, AdvertReward::Materials},
                 {true, true, AdvertReward::ReviveAndMaterials}};
    for (const Case& c : cases) {
        die->write(c.die);
        boost->write(c.boost);
        EXPECT_EQ(pendingAdvertReward(), c.expected) << c.die << c.boost;
    }
    // These fields belong to the whole process and the last case leaves both true, so they are put
    // back for whatever test runs next.
    die->reset();
    boost->reset();
}

TEST_F(DesktopAdvertOverlayTest, SkipEndsItAtOnce) {
    struct Case {
        const char* how;
        SDL_Event event;
    };
    SDL_Event esc{};
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.sym = SDLK_ESCAPE;
    // The rectangle comes from a temporary overlay, which works because the button's place depends
    // on the screen size and not on a showing.
    const Case cases[] = {{"Skip button", clickAt(AdvertOverlay{}.skipRect(1280, 720))}, {"Escape", esc}};
    for (const Case& c : cases) {
        // The first case uses the advert from SetUp and ends it, so the second has to start its
        // own.
        if (!ads.showing()) {
            ads.setReady(true);
            ads.show("Interstitial_Android");
        }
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
    ads.finishShowing(ShowResult::Skipped);
    // The showing was ended at the service, not through handle(), so the overlay learns of it
    // here.
    overlay.update(ads, 1);
    EXPECT_FALSE(overlay.handle(key, ads, 1280, 720));
    EXPECT_TRUE(draw().ui.empty());
}

TEST_F(DesktopAdvertOverlayTest, SkipAndCloseTakeAThumbInsideEveryScreen) {
    for (const ::test::ScreenSize& sz : ::test::kScreens) {
        const Rect skip = overlay.skipRect(sz.w, sz.h), close = overlay.closeRect(sz.w, sz.h);
        for (const Rect& r : {skip, close}) {
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= sz.w && r.y + r.h <= sz.h) << ::test::sizeName(sz);
            // The thumb size is asked of phones only, and of the shorter side, so a wide but flat
            // button would fail.
            if (sz.phone) {
                EXPECT_GE(std::min(r.w, r.h), kThumb) << ::test::sizeName(sz);
            }
        }
        EXPECT_LE(skip.x + skip.w, close.x) << ::test::sizeName(sz) << ": Skip and Close apart";
    }
    // A desktop window keeps the buttons as they were drawn for it.
    const Rect skip = overlay.skipRect(1280, 720);
    // 610 + 70 = 680, which leaves 40 pixels below the button in a 720 pixel window.
    EXPECT_FLOAT_EQ(skip.y, 610);
    EXPECT_FLOAT_EQ(skip.h, 70);
}

} // namespace
} // namespace cw::desktop
