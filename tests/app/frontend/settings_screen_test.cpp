// settings_screen_test.cpp — the settings screen: steps, taps, and a layout that fits.
//
//   DesktopSettingsStepTest    − and + move in whole steps and stop at the ends; switches flip
//   DesktopSettingsScreenTest  the button opens it, a tap changes a setting, a tab shows
//                              its own settings only, Done and Escape close it; every
//                              control of every tab inside the window at every size
#include "app/frontend/settings_screen.h"

#include "app/frontend/pointer_events.h"
#include "support/screen_sizes.h"

#include <gtest/gtest.h>

#include <vector>

#include <string>

namespace cw::desktop {
namespace {

using test::clickAt;

TEST(DesktopSettingsStepTest, WholeStepsStopAtTheEnds) {
    PlayerPrefs p;
    struct Case {
        int row;
        bool up;
        int taps;
        float PlayerPrefs::*member;
        float want;
    } cases[] = {
        {0, false, 3, &PlayerPrefs::soundVolume, 0.7f},
        {0, false, 20, &PlayerPrefs::soundVolume, 0},
        {1, true, 9, &PlayerPrefs::musicVolume, 1},
        {2, true, 5, &PlayerPrefs::hudScale, PlayerPrefs::kMaxHudScale},
        {2, false, 5, &PlayerPrefs::hudScale, PlayerPrefs::kMinHudScale},
        {3, true, 9, &PlayerPrefs::joystickSize, PlayerPrefs::kMaxJoystick},
        {4, true, 1, &PlayerPrefs::deadZone, 0.15f},
        {4, true, 20, &PlayerPrefs::deadZone, PlayerPrefs::kMaxDeadZone},
    };
    for (const Case& c : cases) {
        PlayerPrefs q = p;
        for (int i = 0; i < c.taps; ++i)
            q = SettingsScreen::stepped(q, c.row, c.up);
        EXPECT_NEAR(q.*c.member, c.want, 1e-5f) << "row " << c.row << " x" << c.taps;
    }
    const PlayerPrefs flipped =
        SettingsScreen::stepped(SettingsScreen::stepped(p, 5, true), 7, true);
    EXPECT_TRUE(flipped.leftHanded);
    EXPECT_TRUE(flipped.saveOnBackground);
    EXPECT_FALSE(flipped.highContrast);
}

TEST(DesktopSettingsScreenTest, OpensChangesAndCloses) {
    SettingsScreen screen;
    PlayerPrefs p;
    std::optional<PlayerPrefs> changed;
    EXPECT_TRUE(screen.handle(clickAt(screen.gearRect(1280, 720)), p, 1280, 720, changed));
    ASSERT_TRUE(screen.open());
    EXPECT_FALSE(changed);

    screen.handle(clickAt(screen.rowRect(6, 1280, 720).plus), p, 1280, 720, changed);
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed->highContrast);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    EXPECT_TRUE(screen.handle(key, p, 1280, 720, changed))
        << "the game gets nothing while it is open";
    screen.handle(clickAt(screen.doneRect(1280, 720)), p, 1280, 720, changed);
    EXPECT_FALSE(screen.open());

    // The other tabs: their settings take taps only while their tab shows.
    screen.setOpen(true);
    const Rect leftHanded = screen.rowRect(5, 1280, 720).plus;
    ASSERT_EQ(SettingsScreen::tabOf(5), 1);
    changed.reset();
    screen.handle(clickAt(leftHanded), p, 1280, 720, changed);
    EXPECT_FALSE(changed && changed->leftHanded) << "a setting of a tab not shown";
    screen.handle(clickAt(screen.tabRect(1, 1280, 720)), p, 1280, 720, changed);
    EXPECT_EQ(screen.tab(), 1);
    changed.reset();
    screen.handle(clickAt(leftHanded), p, 1280, 720, changed);
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed->leftHanded);
    screen.handle(clickAt(screen.doneRect(1280, 720)), p, 1280, 720, changed);
    EXPECT_EQ(screen.tab(), 1) << "it opens again where the player left it";

    // Closed, a tap elsewhere is the game's.
    SDL_Event far = clickAt({600, 500, 10, 10});
    EXPECT_FALSE(screen.handle(far, p, 1280, 720, changed));
    screen.setOpen(true);
    key.key.keysym.sym = SDLK_ESCAPE;
    screen.handle(key, p, 1280, 720, changed);
    EXPECT_FALSE(screen.open());
}

TEST(DesktopSettingsScreenTest, EveryControlInsideTheScreenAtEverySize) {
    // Desktop windows, and landscape phones in CSS pixels (the browser lays the
    // interface out in those), where every control must take a thumb.
    SettingsScreen screen;
    screen.setOpen(true);
    const auto overlap = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    for (const ::test::ScreenSize& sz : ::test::kScreens) {
        const int w = sz.w, h = sz.h;
        const auto inside = [&](const Rect& r) {
            return r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h;
        };
        const float thumb = sz.phone ? kThumb : 40.0f * std::min(w / 1280.0f, h / 720.0f);
        for (int tab = 0; tab < SettingsScreen::kTabs; ++tab) {
            // What one tab shows at once: Done, the tabs and the tab's own rows.
            std::vector<Rect> controls{screen.doneRect(w, h)};
            for (int t = 0; t < SettingsScreen::kTabs; ++t) {
                EXPECT_TRUE(inside(screen.tabRect(t, w, h))) << w << "x" << h << " tab " << t;
                controls.push_back(screen.tabRect(t, w, h));
            }
            for (int i = 0; i < SettingsScreen::kRows; ++i) {
                if (SettingsScreen::tabOf(i) != tab) continue;
                const SettingsScreen::Row r = screen.rowRect(i, w, h);
                EXPECT_TRUE(inside(r.label) && inside(r.plus) && inside(r.minus))
                    << w << "x" << h << " row " << i;
                EXPECT_TRUE(r.label.y + r.label.h <= r.plus.y || r.label.x + r.label.w <= r.plus.x)
                    << w << "x" << h << " row " << i << ": the name stands clear above or left of its controls";
                controls.push_back(r.label);
                controls.push_back(r.plus);
                if (!r.toggle) controls.push_back(r.minus);
            }
            for (size_t a = 0; a < controls.size(); ++a) {
                if (controls[a].h < 60 * std::min(w / 1280.0f, h / 720.0f)) continue; // a row's name
                EXPECT_GE(std::min(controls[a].w, controls[a].h), thumb) << w << "x" << h << " control " << a;
            }
            for (size_t a = 0; a < controls.size(); ++a)
                for (size_t b = a + 1; b < controls.size(); ++b)
                    EXPECT_FALSE(overlap(controls[a], controls[b]))
                        << w << "x" << h << " tab " << tab << ": controls " << a << ", " << b;
        }
        const Rect gear = screen.gearRect(w, h);
        EXPECT_TRUE(inside(screen.doneRect(w, h)) && inside(gear));
        EXPECT_GE(std::min(gear.w, gear.h), thumb) << w << "x" << h << " the Settings button";
    }
}

} // namespace
} // namespace cw::desktop
