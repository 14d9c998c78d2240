// settings_screen_test.cpp — the settings screen: steps, taps, and a layout that fits.
//
//   DesktopSettingsStepTest    − and + move in whole steps and stop at the ends; switches flip
//   DesktopSettingsScreenTest  the button opens it, a tap changes a setting, Done and
//                              Escape close it; every control inside the window at every size
#include "app/desktop/settings_screen.h"

#include "app/desktop/pointer_events.h"
#include "support/screen_sizes.h"

#include <gtest/gtest.h>

#include <vector>

#include <string>

namespace cw::desktop {
namespace {

using test::clickAt;

TEST(DesktopSettingsStepTest, WholeStepsStopAtTheEnds) {
    PlayerPrefs p;
    // Each case names its field by pointer to member, so one loop can check different settings.
    // The long runs of taps press past an end, so they test the clamp rather than the step.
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
        // Every case starts again from the defaults in p. Without the fresh copy, the 20 taps down
        // on row 0 would carry over into the cases after it.
        PlayerPrefs q = p;
        for (int i = 0; i < c.taps; ++i)
            q = SettingsScreen::stepped(q, c.row, c.up);
        // The result of one step is the input of the next, so float rounding adds up over the
        // taps, and the comparison allows 1e-5.
        EXPECT_NEAR(q.*c.member, c.want, 1e-5f) << "row " << c.row << " x" << c.taps;
    }
    // The second flip works on the result of the first, so row 7 must keep what row 5 changed. Row
    // 6, high contrast, lies between them and must stay off.
    const PlayerPrefs flipped =
        SettingsScreen::stepped(SettingsScreen::stepped(p, 5, true), 7, true);
    EXPECT_TRUE(flipped.leftHanded);
    EXPECT_TRUE(flipped.saveOnBackground);
    EXPECT_FALSE(flipped.highContrast);
}

TEST(DesktopSettingsScreenTest, OpensChangesAndCloses) {
    SettingsScreen screen;
    PlayerPrefs p;
    // Stays empty until a tap really changes a setting. Opening the screen uses up the click, yet
    // must leave this unset.
    std::optional<PlayerPrefs> changed;
    EXPECT_TRUE(screen.handle(clickAt(screen.gearRect(1280, 720)), p, 1280, 720, changed));
    ASSERT_TRUE(screen.open());
    EXPECT_FALSE(changed);

    // A switch row is flipped through its plus rect. The new settings come back in changed, which
    // is not reset afterwards, so the later steps check only the return value and open().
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

    // Closed, a tap elsewhere is the game's.
    SDL_Event far = clickAt({600, 500, 10, 10});
    // False hands the event on to the game; the same call returned true for a key while the screen
    // was open.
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
    // Strict comparisons let neighbours share an edge: a control ending at x = 10 and one starting
    // at x = 10 do not overlap.
    const auto overlap = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    for (const ::test::ScreenSize& sz : ::test::kScreens) {
        const int w = sz.w, h = sz.h;
        const auto inside = [&](const Rect& r) {
            return r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h;
        };
        // Phones need a fixed thumb size. On desktops the minimum scales with the tighter side of
        // the window: 40 at 1280x720, 60 at 1920x1080.
        const float thumb = sz.phone ? kThumb : 40.0f * std::min(w / 1280.0f, h / 720.0f);
        // Done comes first, so "control 0" in a failure message is the Done button and the rows
        // follow in order.
        std::vector<Rect> controls{screen.doneRect(w, h)};
        for (int i = 0; i < SettingsScreen::kRows; ++i) {
            const SettingsScreen::Row r = screen.rowRect(i, w, h);
            EXPECT_TRUE(inside(r.label) && inside(r.plus) && inside(r.minus))
                << w << "x" << h << " row " << i;
            EXPECT_TRUE(r.label.y + r.label.h <= r.plus.y || r.label.x + r.label.w <= r.plus.x)
                << w << "x" << h << " row " << i << ": the name stands clear above or left of its controls";
            controls.push_back(r.plus);
            // A switch has no separate minus control, so its minus rect must lie inside the window
            // but is left out of the size and overlap checks.
            if (!r.toggle) controls.push_back(r.minus);
        }
        for (size_t a = 0; a < controls.size(); ++a) {
            EXPECT_GE(std::min(controls[a].w, controls[a].h), thumb) << w << "x" << h << " control " << a;
            // Starting at a + 1 compares each pair once and never a control with itself.
            for (size_t b = a + 1; b < controls.size(); ++b)
                EXPECT_FALSE(overlap(controls[a], controls[b])) << w << "x" << h << " controls " << a << ", " << b;
        }
        const Rect gear = screen.gearRect(w, h);
        EXPECT_TRUE(inside(screen.doneRect(w, h)) && inside(gear));
        EXPECT_GE(std::min(gear.w, gear.h), thumb) << w << "x" << h << " the Settings button";
    }
}

} // namespace
} // namespace cw::desktop
