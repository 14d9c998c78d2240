// settings_screen.cpp — layout, steps and controls of the settings screen.
#include "app/frontend/settings_screen.h"

#include "app/frontend/audio.h"
#include "app/frontend/browser.h"
#include "app/frontend/input_map.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace cw::desktop {

namespace {

// Reference pixels of a 1280x720 screen. Every control is 90 tall, and never
// under a thumb (thumbSized): on a 360 px tall phone half of 90 would be too
// small, and there a row's name shrinks with the screen while its controls do
// not. The settings stand on three tabs, each two columns of up to three rows,
// so a name has a column's width on a phone and a new setting never squeezes
// the others: the tab it belongs on takes it.
constexpr float kWinW = 1240, kWinH = 704, kTitleH = 58, kTabY = 62, kTabH = 90, kTop = 164,
                kRowH = 134, kLabelH = 34, kControlH = 90;
constexpr int kRowsPerColumn = 3, kColumns = 2;
constexpr float kColW = (kWinW - 20) / kColumns;
// A stepper's − and + and the value between them, across the column.
constexpr float kStepW = 120, kValueW = 160;
static_assert(kTop + kRowsPerColumn * kRowH <= kWinH - kControlH - 8, "the rows reach Done");

float scaleOf(int w, int h) {
    return std::min(static_cast<float>(w) / 1280.0f, static_cast<float>(h) / 720.0f);
}

UiItem rectItem(const Rect& r, Color c, bool rounded = true) {
    UiItem it;
    it.kind = UiItem::Kind::Rect;
    it.rect = {r.x, r.y, r.w, r.h, c, 1, rounded, false};
    return it;
}

UiItem labelItem(const Rect& r, std::string text, float size, Color c, int align = 0,
                 bool bold = false) {
    UiItem it;
    it.kind = UiItem::Kind::Label;
    it.label = {r.x, r.y, r.w, r.h, std::move(text), c, size, align, bold};
    return it;
}

struct Step {
    const char* name;
    float PlayerPrefs::*member; // null for a switch
    bool PlayerPrefs::*flag;
    float lo, hi, step;
    int tab; // SettingsScreen::Tab
};

constexpr int kSound = 0, kControls = 1, kGame = 2;

// Rows keep their numbers (the screen's callers and tests name them); the tab
// and the order within it are what a player sees.
constexpr Step kSteps[SettingsScreen::kRows] = {
    {"Sound", &PlayerPrefs::soundVolume, nullptr, 0, 1, 0.1f, kSound},
    {"Music and sea", &PlayerPrefs::musicVolume, nullptr, 0, 1, 0.1f, kSound},
    {"Interface size", &PlayerPrefs::hudScale, nullptr, PlayerPrefs::kMinHudScale,
     PlayerPrefs::kMaxHudScale, 0.1f, kSound},
    {"Joystick size", &PlayerPrefs::joystickSize, nullptr, PlayerPrefs::kMinJoystick,
     PlayerPrefs::kMaxJoystick, 0.1f, kControls},
    {"Joystick dead zone", &PlayerPrefs::deadZone, nullptr, 0, PlayerPrefs::kMaxDeadZone, 0.05f,
     kControls},
    {"Left-handed (controls mirrored)", nullptr, &PlayerPrefs::leftHanded, 0, 0, 0, kControls},
    {"High-contrast bars with numbers", nullptr, &PlayerPrefs::highContrast, 0, 0, 0, kSound},
    {"Save when the game is hidden", nullptr, &PlayerPrefs::saveOnBackground, 0, 0, 0, kGame},
    {"Compass and map of places nearby", nullptr, &PlayerPrefs::showMap, 0, 0, 0, kSound},
    {"Battery saver (30 frames a second)", nullptr, &PlayerPrefs::batterySaver, 0, 0, 0, kSound},
    {"Aim assist: turns you to your target", nullptr, &PlayerPrefs::aimAssist, 0, 0, 0, kControls},
    {"Relaxed: needs drop half as fast", nullptr, &PlayerPrefs::relaxed, 0, 0, 0, kGame},
    {"Vibration (phones)", nullptr, &PlayerPrefs::vibration, 0, 0, 0, kControls},
};

constexpr const char* kTabNames[SettingsScreen::kTabs] = {"Sound and screen", "Controls", "Game"};

/// Where row `row` stands on its tab: 0, 1, ... in the order of kSteps.
int placeOnTab(int row) {
    int place = 0;
    for (int i = 0; i < row; ++i)
        place += kSteps[i].tab == kSteps[row].tab;
    return place;
}

constexpr bool everyTabFits() {
    for (int t = 0; t < SettingsScreen::kTabs; ++t) {
        int n = 0;
        for (const Step& st : kSteps)
            n += st.tab == t;
        if (n > kRowsPerColumn * kColumns) return false;
        // The game tab's second column is the browser's storage.
        if (t == kGame && n > kRowsPerColumn) return false;
    }
    return true;
}
static_assert(everyTabFits(), "a tab has more settings than its two columns hold");

std::string valueText(const PlayerPrefs& p, const Step& s) {
    if (s.flag) return p.*s.flag ? "On" : "Off";
    return std::to_string(static_cast<int>(std::lround(p.*s.member * 100))) + "%";
}

bool liftAt(const SDL_Event& e, int w, int h, float& x, float& y) {
    if (e.type == SDL_MOUSEBUTTONUP && e.button.which != SDL_TOUCH_MOUSEID) {
        x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
        return true;
    }
    if (e.type == SDL_FINGERUP) {
        x = e.tfinger.x * static_cast<float>(w), y = e.tfinger.y * static_cast<float>(h);
        return true;
    }
    return false;
}

} // namespace

Rect SettingsScreen::gearRect(int w, int h) const {
    const float s = scaleOf(w, h);
    // At the top centre, between the bars and the counters, above the boost offer.
    return {static_cast<float>(w) * 0.5f - 80 * s, 0, 160 * s, thumbSized(kControlH, s)};
}

Rect SettingsScreen::doneRect(int w, int h) const {
    const float s = scaleOf(w, h);
    const float x0 = (static_cast<float>(w) - kWinW * s) * 0.5f,
                y0 = (static_cast<float>(h) - kWinH * s) * 0.5f;
    return {x0 + (kWinW - 240) * 0.5f * s, y0 + (kWinH - kControlH - 8) * s, 240 * s,
            thumbSized(kControlH, s)};
}

int SettingsScreen::tabOf(int row) {
    return kSteps[row].tab;
}

Rect SettingsScreen::tabRect(int tab, int w, int h) const {
    const float s = scaleOf(w, h);
    const float x0 = (static_cast<float>(w) - kWinW * s) * 0.5f,
                y0 = (static_cast<float>(h) - kWinH * s) * 0.5f;
    const float tabW = (kWinW - 48) / kTabs;
    return {x0 + (24 + tabW * static_cast<float>(tab)) * s + 4 * s, y0 + kTabY * s, (tabW - 8) * s,
            thumbSized(kTabH, s)};
}

SettingsScreen::Row SettingsScreen::rowRect(int row, int w, int h) const {
    return placeRect(placeOnTab(row), kSteps[row].flag != nullptr, w, h);
}

SettingsScreen::Row SettingsScreen::placeRect(int place, bool toggle, int w, int h) const {
    const float s = scaleOf(w, h);
    const float x0 = (static_cast<float>(w) - kWinW * s) * 0.5f,
                y0 = (static_cast<float>(h) - kWinH * s) * 0.5f;
    const float cx = x0 + (10 + kColW * static_cast<float>(place / kRowsPerColumn)) * s;
    const float y = y0 + (kTop + kRowH * static_cast<float>(place % kRowsPerColumn)) * s;
    const float cy = y + kLabelH * s, ch = thumbSized(kControlH, s);
    Row r;
    r.toggle = toggle;
    // The name on its own line, the controls under it, so long names need no shrinking.
    r.label = {cx + 14 * s, y, (kColW - 28) * s, kLabelH * s};
    r.minus = {cx + 14 * s, cy, kStepW * s, ch};
    r.value = {cx + (18 + kStepW) * s, cy, kValueW * s, ch};
    r.plus = r.toggle ? Rect{cx + 14 * s, cy, (kStepW + kValueW + 4) * s, ch}
                      : Rect{cx + (22 + kStepW + kValueW) * s, cy, kStepW * s, ch};
    return r;
}

PlayerPrefs SettingsScreen::stepped(const PlayerPrefs& p, int row, bool up) {
    PlayerPrefs out = p;
    const Step& s = kSteps[row];
    if (s.flag) {
        out.*s.flag = !(p.*s.flag);
        return out;
    }
    // Whole steps, so repeated taps land on round values and the ends exactly.
    const float v = std::round((p.*s.member + (up ? s.step : -s.step)) / s.step) * s.step;
    out.*s.member = std::clamp(v, s.lo, s.hi);
    return out;
}

// True when one of the game's screens (a panel at least half the view each way,
// mostly opaque) spans `r` and reaches into it. World labels and the HUD's own
// pieces are far smaller, so they never hide the button.
static bool coveredByScreen(const RenderList& list, const Rect& r) {
    const float minW = static_cast<float>(list.viewportW) * 0.5f,
                minH = static_cast<float>(list.viewportH) * 0.5f;
    for (const UiItem& item : list.ui) {
        if (item.kind != UiItem::Kind::Rect) continue;
        const UiRect& u = item.rect;
        if (u.w >= minW && u.h >= minH && u.color.a >= 0.5f && u.x <= r.x && u.y < r.y + r.h &&
            u.x + u.w >= r.x + r.w && u.y + u.h >= r.y + r.h)
            return true;
    }
    return false;
}

void SettingsScreen::append(RenderList& list, const PlayerPrefs& prefs) {
    const int w = list.viewportW, h = list.viewportH;
    const float s = scaleOf(w, h), fw = static_cast<float>(w), fh = static_cast<float>(h);
    const Color white{1, 1, 1, 1}, face{0.25f, 0.32f, 0.42f, 0.92f};
    if (!open_) {
        const Rect g = gearRect(w, h);
        gearShown_ = !coveredByScreen(list, g);
        if (!gearShown_) return;
        list.ui.push_back(rectItem(g, face));
        list.ui.push_back(labelItem(g, "Settings", 26 * s, white));
        return;
    }
    list.ui.push_back(rectItem({0, 0, fw, fh}, {0.02f, 0.03f, 0.05f, 0.7f}, false));
    const Rect win{(fw - kWinW * s) * 0.5f, (fh - kWinH * s) * 0.5f, kWinW * s, kWinH * s};
    list.ui.push_back(rectItem(win, {0.09f, 0.12f, 0.16f, 0.98f}));
    list.ui.push_back(labelItem({win.x, win.y + 6 * s, win.w, kTitleH * s - 6 * s}, "Settings",
                                40 * s, white, 0, true));
    for (int t = 0; t < kTabs; ++t) {
        const Rect r = tabRect(t, w, h);
        // The open tab joins the page below it; the others stand back.
        list.ui.push_back(rectItem(r, t == tab_ ? Color{0.2f, 0.55f, 0.8f, 1} : face));
        list.ui.push_back(labelItem(r, kTabNames[t], 26 * s, white, 0, t == tab_));
    }
    for (int i = 0; i < kRows; ++i) {
        if (kSteps[i].tab != tab_) continue;
        const Row r = rowRect(i, w, h);
        list.ui.push_back(labelItem(r.label, kSteps[i].name, 24 * s, {0.9f, 0.93f, 1, 1}, -1));
        if (r.toggle) {
            const bool on = prefs.*kSteps[i].flag;
            list.ui.push_back(
                rectItem(r.plus, on ? Color{0.22f, 0.6f, 0.32f, 1} : Color{0.3f, 0.32f, 0.36f, 1}));
            list.ui.push_back(
                labelItem(r.plus, valueText(prefs, kSteps[i]), 24 * s, white, 0, true));
        } else {
            list.ui.push_back(rectItem(r.minus, face));
            list.ui.push_back(labelItem(r.minus, "-", 30 * s, white, 0, true));
            list.ui.push_back(labelItem(r.value, valueText(prefs, kSteps[i]), 24 * s, white));
            list.ui.push_back(rectItem(r.plus, face));
            list.ui.push_back(labelItem(r.plus, "+", 30 * s, white, 0, true));
        }
    }
    const Rect done = doneRect(w, h);
    list.ui.push_back(rectItem(done, {0.2f, 0.55f, 0.8f, 1}));
    list.ui.push_back(labelItem(done, "Done", 28 * s, white, 0, true));
    appendStorage(list);
}

SettingsScreen::StorageRects SettingsScreen::storageRects(int w, int h) const {
    // On the game tab, in the column its two settings leave free: the line on
    // the browser's storage, and under it Export and Import side by side.
    const float s = scaleOf(w, h);
    const Row place = placeRect(kRowsPerColumn, true, w, h);
    const Rect& b = place.plus;
    return {b, {b.x + b.w + 8 * s, b.y, b.w, b.h}, place.label};
}

// The browser's storage is the player's save: carried out or in from here, and
// how safe it is said beside it.
void SettingsScreen::appendStorage(RenderList& list) const {
    if (!browser::carriesSaves() || tab_ != kGame) return;
    const float s = scaleOf(list.viewportW, list.viewportH);
    const Color white{1, 1, 1, 1}, face{0.25f, 0.32f, 0.42f, 0.92f};
    const StorageRects r = storageRects(list.viewportW, list.viewportH);
    list.ui.push_back(rectItem(r.exportButton, face));
    list.ui.push_back(labelItem(r.exportButton, "Export save", 24 * s, white, 0, true));
    list.ui.push_back(rectItem(r.importButton, face));
    list.ui.push_back(labelItem(r.importButton, "Import save", 24 * s, white, 0, true));
    list.ui.push_back(labelItem(r.line, browser::storageLine(), 20 * s, {0.9f, 0.93f, 1, 1}, -1));
}

void SettingsScreen::handleStorage(float x, float y, int w, int h) const {
    if (!browser::carriesSaves() || tab_ != kGame) return;
    const StorageRects r = storageRects(w, h);
    if (r.exportButton.contains(x, y)) browser::exportSave();
    if (r.importButton.contains(x, y)) browser::importSave();
}

bool SettingsScreen::handle(const SDL_Event& e, const PlayerPrefs& prefs, int w, int h,
                            std::optional<PlayerPrefs>& changed) {
    float x = -1, y = -1;
    const bool lift = liftAt(e, w, h, x, y);
    if (!open_) {
        // A button stepped aside is the game's place: the tap goes to its screen.
        if (!gearShown_) return false;
        // Only the button itself is the screen's; its press must not reach the game.
        const bool down = (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID &&
                           gearRect(w, h).contains(static_cast<float>(e.button.x),
                                                   static_cast<float>(e.button.y))) ||
                          (e.type == SDL_FINGERDOWN &&
                           gearRect(w, h).contains(e.tfinger.x * static_cast<float>(w),
                                                   e.tfinger.y * static_cast<float>(h)));
        if (lift && gearRect(w, h).contains(x, y)) {
            open_ = true;
            return true;
        }
        return down;
    }
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_ESCAPE) open_ = false;
    if (lift) {
        if (doneRect(w, h).contains(x, y)) open_ = false;
        for (int t = 0; t < kTabs; ++t)
            if (tabRect(t, w, h).contains(x, y)) tab_ = t;
        handleStorage(x, y, w, h);
        for (int i = 0; i < kRows; ++i) {
            if (kSteps[i].tab != tab_) continue;
            const Row r = rowRect(i, w, h);
            if (r.plus.contains(x, y))
                changed = stepped(prefs, i, true);
            else if (!r.toggle && r.minus.contains(x, y))
                changed = stepped(prefs, i, false);
        }
    }
    return e.type != SDL_QUIT && e.type != SDL_WINDOWEVENT;
}

void applyPrefs(const PlayerPrefs& p, CameraState& camera, Audio* audio, InputMap* input) {
    camera.ui.hudScale = p.hudScale;
    camera.ui.joystickScale = p.joystickSize;
    camera.ui.mirror = p.leftHanded;
    camera.ui.highContrast = p.highContrast;
    camera.ui.hidden.clear();
    if (!p.showMap) camera.ui.hidden.push_back("map");
    if (audio) audio->setVolumes(p.soundVolume, p.musicVolume);
    if (input) input->setDeadZone(p.deadZone);
}

} // namespace cw::desktop
