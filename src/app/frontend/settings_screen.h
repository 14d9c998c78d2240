// settings_screen.h — the player's settings screen, drawn over the game.
//
//   SettingsScreen::gearRect  the "Settings" button at the top centre
//   SettingsScreen::tabRect   the three tabs: sound and screen, controls, game
//   SettingsScreen::rowRect   one row per setting, in two columns on its tab: its
//                             name, and under it its − and + (or On/Off) controls
//   SettingsScreen::append    the button (unless a game screen covers its place), or
//                             the open screen with the settings of the tab shown
//   SettingsScreen::handle    taps on the button and the controls, Escape closes;
//                             a change comes back as new settings to store and apply
//   SettingsScreen::storageRects  in the browser, on the game tab: Export and Import
//                             of the save, and a line on the browser's storage
//   applyPrefs                the settings into the renderer's layout, the audio and input
//
// The game holds still while the screen is open (the frontend stops its frames),
// so a player can change a setting in the middle of a fight without dying for it.
#pragma once

#include "platform/player_prefs.h"
#include "engine/render_build.h"
#include "engine/render_list.h"
#include "engine/ui.h"

#include <SDL.h>

#include <optional>
#include <vector>

namespace cw::desktop {

class Audio;
class InputMap;

class SettingsScreen {
  public:
    static constexpr int kRows = 13;
    static constexpr int kTabs = 3;

    [[nodiscard]] bool open() const { return open_; }
    void setOpen(bool on) { open_ = on; }
    /// The tab shown: 0 sound and screen, 1 controls, 2 game. Kept while closed,
    /// so the screen opens where the player left it.
    [[nodiscard]] int tab() const { return tab_; }
    void setTab(int t) { tab_ = t >= 0 && t < kTabs ? t : 0; }
    [[nodiscard]] static int tabOf(int row);
    [[nodiscard]] Rect tabRect(int tab, int viewW, int viewH) const;

    [[nodiscard]] Rect gearRect(int viewW, int viewH) const;
    [[nodiscard]] Rect doneRect(int viewW, int viewH) const;
    struct Row {
        Rect label, value, minus, plus; // a switch uses `plus` as its On/Off control
        bool toggle = false;
    };
    /// Where row `row` stands on its own tab (drawn and tappable only while that
    /// tab is shown).
    [[nodiscard]] Row rowRect(int row, int viewW, int viewH) const;
    struct StorageRects {
        Rect exportButton, importButton, line;
    };
    [[nodiscard]] StorageRects storageRects(int viewW, int viewH) const;

    /// Appends the button, or the open screen. The button steps aside (not drawn,
    /// not tappable) while one of the game's own screens covers the top centre:
    /// drawn over the build list or the workbench it hid their titles.
    void append(RenderList& list, const PlayerPrefs& prefs);
    [[nodiscard]] bool gearShown() const { return gearShown_; }
    /// True when the event belonged to the screen (everything does while it is
    /// open); `changed` receives the new settings when a control changed one.
    bool handle(const SDL_Event& e, const PlayerPrefs& prefs, int viewW, int viewH,
                std::optional<PlayerPrefs>& changed);
    /// The settings after tapping row `row`'s − (`up` false) or + / switch (`up` true).
    [[nodiscard]] static PlayerPrefs stepped(const PlayerPrefs& p, int row, bool up);

  private:
    [[nodiscard]] Row placeRect(int place, bool toggle, int viewW, int viewH) const;
    void appendStorage(RenderList& list) const;
    void handleStorage(float x, float y, int viewW, int viewH) const;

    bool open_ = false;
    int tab_ = 0;
    bool gearShown_ = true; // as the last append() found it
};

void applyPrefs(const PlayerPrefs& p, CameraState& camera, Audio* audio, InputMap* input);

} // namespace cw::desktop
