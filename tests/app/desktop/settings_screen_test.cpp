// settings_screen_test.cpp — the settings screen: steps, taps, and a layout that fits.
//
//   DesktopSettingsStepTest    − and + move in whole steps and stop at the ends; switches flip
//   DesktopSettingsScreenTest  the button opens it, a tap changes a setting, Done and
//                              Escape close it; every control inside the window at every size
#include "app/desktop/settings_screen.h"

#include "app/desktop/pointer_events.h"

#include <gtest/gtest.h>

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

    // Closed, a tap elsewhere is the game's.
    SDL_Event far = clickAt({600, 500, 10, 10});
    EXPECT_FALSE(screen.handle(far, p, 1280, 720, changed));
    screen.setOpen(true);
    key.key.keysym.sym = SDLK_ESCAPE;
    screen.handle(key, p, 1280, 720, changed);
    EXPECT_FALSE(screen.open());
}

TEST(DesktopSettingsScreenTest, EveryControlInsideTheScreenAtEverySize) {
    const int sizes[][2] = {{1280, 720}, {960, 720}, {1024, 768}, {1560, 720}, {2400, 1080}};
    SettingsScreen screen;
    screen.setOpen(true);
    for (const auto& wh : sizes) {
        const int w = wh[0], h = wh[1];
        const auto inside = [&](const Rect& r) {
            return r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h;
        };
        Rect previous{};
        for (int i = 0; i < SettingsScreen::kRows; ++i) {
            const SettingsScreen::Row r = screen.rowRect(i, w, h);
            EXPECT_TRUE(inside(r.label) && inside(r.plus) && inside(r.minus))
                << w << "x" << h << " row " << i;
            EXPECT_GE(r.plus.y, previous.y + previous.h) << "rows do not overlap";
            EXPECT_LE(r.label.x + r.label.w, r.toggle ? r.plus.x : r.minus.x)
                << "the name clears its controls";
            EXPECT_GE(r.plus.h, 40.0f * std::min(w / 1280.0f, h / 720.0f)) << "a finger can hit it";
            previous = r.plus;
        }
        EXPECT_GE(screen.doneRect(w, h).y, previous.y + previous.h);
        EXPECT_TRUE(inside(screen.doneRect(w, h)) && inside(screen.gearRect(w, h)));
    }
}

} // namespace
} // namespace cw::desktop
