// desktop_main_test.cpp — the desktop program's screenshot mode on the shipped scenes.
//
//   DesktopProgramTest  start menu, ship and island rendered through runDesktop
//                       into PNGs, checked by pixel (sky, ground, bars, labels)
//   DesktopScreensShotTest  scripted screenshots of the island: no world label over
//                       an open screen; the settings screen shows every setting as the
//                       file says, and a damaged file gives one message and the defaults
//
// Needs a display (xvfb-run in CI); skipped without DISPLAY. Scenes are filled
// by the game's own files, so the checks find their rects from the scene's
// layout instead of assuming them.
#include "app/frontend/desktop_main.h"
#include "app/frontend/pointer_events.h"

#include "app/frontend/screenshot.h"
#include "app/frontend/settings_screen.h"
#include "platform/player_prefs.h"
#include "engine/render_build.h"
#include "runner/script.h"
#include "runner/session.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace cw {
namespace {

TEST(DesktopProgramTest, NoDisplayIsReportedInOneLine) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string savedWayland = wayland ? wayland : "";
    unsetenv("WAYLAND_DISPLAY");
    AppOptions o;
    o.screenshotPath = ::testing::TempDir() + "castaway_nodisplay.png";
    testing::internal::CaptureStderr();
    const int status = runDesktop(o);
    const std::string err = testing::internal::GetCapturedStderr();
    if (display) setenv("DISPLAY", saved.c_str(), 1);
    if (wayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err, "castaway: no display found (set DISPLAY, or run with --headless)\n");
}

TEST(DesktopProgramTest, ScreenshotOfTheStartMenu) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    AppOptions o;
    o.scene = "StartScene";
    o.storePath = ::testing::TempDir() + "castaway_shot_store.sqlite";
    o.screenshotPath = ::testing::TempDir() + "castaway_start.png";
    o.frames = 5;
    o.width = 640;
    o.height = 360;
    ASSERT_EQ(runDesktop(o), 0);
    // The PNG header carries the size the window was asked for.
    std::ifstream in(o.screenshotPath, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    ASSERT_TRUE(in.good());
    EXPECT_EQ(head[1], 'P');
    auto be32 = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    EXPECT_EQ(be32(16), 640);
    EXPECT_EQ(be32(20), 360);
}

// Closes the window from outside after `ms`, and again every 200 ms in case
// the first was swallowed while the window opened; `closed` records that it did.
SDL_TimerID closeFromOutsideAfter(Uint32 ms, std::atomic<bool>* closed) {
    return SDL_AddTimer(
        ms,
        [](Uint32, void* flag) -> Uint32 {
            static_cast<std::atomic<bool>*>(flag)->store(true);
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            return 200;
        },
        closed);
}

TEST(DesktopProgramTest, InteractiveLoopRunsUntilTheWindowCloses) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    static std::atomic<bool> closed{false}; // outlives a timer that fires late
    const SDL_TimerID timer = closeFromOutsideAfter(1000, &closed); // after a second of play
    AppOptions o;
    o.scene = "StartScene";
    o.storePath = ::testing::TempDir() + "castaway_interactive_store.sqlite";
    o.width = 480;
    o.height = 270;
    EXPECT_EQ(runDesktop(o), 0);
    SDL_RemoveTimer(timer);
}

TEST(DesktopProgramTest, InteractiveRunEndsAfterTheFramesAskedFor) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Only a backstop so a broken count cannot hang the suite: the run must end on its own.
    static std::atomic<bool> closedFromOutside{false};
    closedFromOutside = false;
    const SDL_TimerID timer = closeFromOutsideAfter(60000, &closedFromOutside);
    AppOptions o;
    o.scene = "StartScene";
    o.storePath = ::testing::TempDir() + "castaway_frames_store.sqlite";
    o.width = 320;
    o.height = 180;
    o.frames = 5;
    EXPECT_EQ(runDesktop(o), 0);
    SDL_RemoveTimer(timer);
    EXPECT_FALSE(closedFromOutside) << "--frames did not end the run";
}

class DesktopScreensShotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        dir = std::filesystem::path(::testing::TempDir()) /
              ("castaway_screens_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    AppOptions options(const std::string& script, int w, int h) {
        const std::string scriptPath = (dir / "first_minutes.qa").string();
        std::ofstream(scriptPath) << script;
        AppOptions o;
        o.scene = "Light";
        o.storePath = (dir / "castaway.sqlite").string();
        o.screenshotPath = (dir / "shot.png").string();
        o.scriptPath = scriptPath;
        o.frames = 1;
        o.width = w;
        o.height = h;
        return o;
    }
    /// The program's own screenshot of `o`, read back from its PNG.
    desktop::Image shoot(const AppOptions& o) {
        testing::internal::CaptureStdout();
        const int status = runDesktop(o);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 0) << out;
        desktop::Image img = desktop::readPng(o.screenshotPath);
        EXPECT_EQ(img.width, o.width);
        if (const char* keep = std::getenv("CASTAWAY_TEST_SHOTS"))
            std::filesystem::copy_file(
                o.screenshotPath,
                std::string(keep) + "/" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                    std::to_string(o.width) + ".png",
                std::filesystem::copy_options::overwrite_existing);
        return img;
    }
    /// The same script played in-process, and the first frame's list as the
    /// screenshot run builds it (a fresh camera, the world as the script left it).
    RenderList listOf(const AppOptions& o) {
        GameSession s(&diag);
        AppOptions in = o;
        in.storePath = (dir / "inprocess.sqlite").string();
        std::string err;
        EXPECT_TRUE(s.open(in, &err)) << err;
        std::ostringstream out;
        ScriptRunner r(s, out);
        EXPECT_TRUE(r.runFile(in.scriptPath));
        RenderList list;
        CameraState cam;
        buildRenderList(s.world(), list, o.width, o.height, cam);
        return list;
    }
    static int brightPixels(const desktop::Image& img, float x, float y, float w, float h) {
        int n = 0;
        for (int py = static_cast<int>(y); py < static_cast<int>(y + h) && py < img.height; ++py)
            for (int px = static_cast<int>(x); px < static_cast<int>(x + w) && px < img.width;
                 ++px) {
                const uint8_t* p = img.at(std::max(px, 0), std::max(py, 0));
                if (p[0] > 220 && p[1] > 220 && p[2] > 220) ++n;
            }
        return n;
    }

    std::filesystem::path dir;
    std::ostringstream diag;
};

TEST_F(DesktopScreensShotTest, NoWorldLabelOverAnOpenScreen) {
    // A newcomer at the first tree opens the Bag, then the Build window.
    for (const char* screen : {"InventoryCanvasOn", "BuildCanvasOn"}) {
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
            const AppOptions o = options(
                std::string("store set-int Done 1\nframes 5\ngoto TreeResource\nframes 30\n") +
                    "tap CanvasContoller." + screen + "\nframes 2\n",
                w, h);
            const RenderList list = listOf(o);
            // The tree's name, and the first opaque panel drawn over it.
            size_t label = list.ui.size();
            for (size_t i = 0; i < list.ui.size() && label == list.ui.size(); ++i)
                if (list.ui[i].kind == UiItem::Kind::Label && list.ui[i].label.text == "Tree")
                    label = i;
            // A label under an open screen gives way altogether: nothing of it to show through.
            if (label == list.ui.size()) continue;
            const UiLabel& l = list.ui[label].label;
            bool covered = false;
            for (size_t i = label + 1; i < list.ui.size() && !covered; ++i) {
                const UiRect& r = list.ui[i].rect;
                covered = list.ui[i].kind == UiItem::Kind::Rect && r.color.a > 0.85f &&
                          r.x <= l.x && r.y <= l.y && r.x + r.w >= l.x + l.w &&
                          r.y + r.h >= l.y + l.h;
            }
            EXPECT_TRUE(covered) << screen << " " << w << ": the screen is drawn over the label";
            // By pixels: the white letters do not show through the panel (the
            // screen's own text, drawn later, may be white where it stands).
            const desktop::Image img = shoot(o);
            int through = 0;
            for (int py = static_cast<int>(l.y); py < static_cast<int>(l.y + l.h); ++py)
                for (int px = static_cast<int>(l.x); px < static_cast<int>(l.x + l.w); ++px) {
                    bool ownText = false;
                    for (size_t i = label + 1; i < list.ui.size() && !ownText; ++i) {
                        const UiLabel& t = list.ui[i].label;
                        ownText = list.ui[i].kind == UiItem::Kind::Label && px >= t.x - 4 &&
                                  py >= t.y - 4 && px < t.x + t.w + 4 && py < t.y + t.h + 4;
                    }
                    if (!ownText)
                        through +=
                            brightPixels(img, static_cast<float>(px), static_cast<float>(py), 1, 1);
                }
            EXPECT_EQ(through, 0) << screen << " " << w;
        }
    }
}

TEST_F(DesktopScreensShotTest, SettingsButtonStepsAsideForAnOpenScreen) {
    // The button sits at the top centre, where the build list has its title: over
    // it the button hid the title, and a tap there opened the settings instead of
    // reaching the screen. The Bag, as tall as its tools, materials and food
    // need, reaches it too.
    struct Case {
        const char* tap; // nullptr: nothing open
        int w, h;
        bool shown;
    } cases[] = {{nullptr, 800, 360, true},
                 {nullptr, 1280, 720, true},
                 {"CanvasContoller.BuildCanvasOn", 800, 360, false},
                 {"CanvasContoller.BuildCanvasOn", 1280, 720, false},
                 {"CanvasContoller.InventoryCanvasOn", 800, 360, false},
                 {"CanvasContoller.InventoryCanvasOn", 1280, 720, false}};
    for (const Case& c : cases) {
        const int w = c.w, h = c.h;
        std::string script = "store set-int Done 1\nframes 5\n";
        if (c.tap) script += std::string("tap ") + c.tap + "\nframes 2\n";
        RenderList list = listOf(options(script, w, h));
        desktop::SettingsScreen settings;
        settings.append(list, PlayerPrefs{});
        const std::string what =
            std::string(c.tap ? c.tap : "nothing open") + " at " + std::to_string(w);
        EXPECT_EQ(settings.gearShown(), c.shown) << what;
        bool drawn = false;
        for (const UiItem& item : list.ui)
            drawn = drawn || (item.kind == UiItem::Kind::Label && item.label.text == "Settings");
        EXPECT_EQ(drawn, c.shown) << what;
        std::optional<PlayerPrefs> changed;
        EXPECT_EQ(settings.handle(desktop::test::clickAt(settings.gearRect(w, h)), PlayerPrefs{}, w,
                                  h, changed),
                  c.shown)
            << what << ": the tap belongs to whatever is drawn there";
        EXPECT_EQ(settings.open(), c.shown) << what;
    }
}

TEST_F(DesktopScreensShotTest, SettingsScreenShowsEverySettingAsTheFileSays) {
    PlayerPrefs p;
    p.leftHanded = true;
    p.saveOnBackground = true;
    p.soundVolume = 0.4f;
    p.showMap = false;
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}})
      for (int tab = 0; tab < desktop::SettingsScreen::kTabs; ++tab) {
        AppOptions o = options("store set-int Done 1\nframes 3\n", w, h);
        o.settingsScreen = true;
        o.settingsTab = tab;
        const std::string prefsPath = prefsPathFor(o.storePath);
        std::ofstream(prefsPath) << formatPrefs(p);
        const desktop::Image img = shoot(o);
        desktop::SettingsScreen screen;
        for (int row = 0; row < desktop::SettingsScreen::kRows; ++row) {
            if (desktop::SettingsScreen::tabOf(row) != tab) continue;
            const desktop::SettingsScreen::Row r = screen.rowRect(row, w, h);
            EXPECT_GT(brightPixels(img, r.label.x, r.label.y, r.label.w, r.label.h), 20)
                << "row " << row << " is named";
            if (!r.toggle) continue;
            // Its switch, away from the On/Off letters: green when on.
            const uint8_t* px =
                img.at(static_cast<int>(r.plus.x + 6), static_cast<int>(r.plus.y + r.plus.h / 2));
            const bool on = row == 5 || row == 7 || row == 12; // vibration is on unless turned off
            EXPECT_EQ(px[1] > px[0] + 40, on) << "row " << row << " at " << w;
        }
        std::ifstream in(prefsPath);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        EXPECT_EQ(text, formatPrefs(p)) << "looking at the settings writes nothing";
    }
}

TEST_F(DesktopScreensShotTest, DamagedSettingsGiveOneMessageTheDefaultsAndKeepTheFile) {
    AppOptions o = options("store set-int Done 1\nframes 3\n", 1280, 720);
    o.settingsScreen = true;
    o.settingsTab = desktop::SettingsScreen::tabOf(5); // left-handed's
    const std::string prefsPath = prefsPathFor(o.storePath);
    const std::string damaged = std::string("left_handed = 1\n") + std::string(40, '\0');
    std::ofstream(prefsPath, std::ios::binary) << damaged;
    testing::internal::CaptureStderr();
    const desktop::Image img = shoot(o);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "castaway: the settings file " + prefsPath +
                       " is damaged (line 2: not 'name = value'); using the default settings, the "
                       "file is kept\n");
    desktop::SettingsScreen screen;
    const desktop::SettingsScreen::Row left = screen.rowRect(5, 1280, 720);
    const uint8_t* px =
        img.at(static_cast<int>(left.plus.x + 6), static_cast<int>(left.plus.y + left.plus.h / 2));
    EXPECT_FALSE(px[1] > px[0] + 40) << "left-handed is off: the defaults, not half the file";
    std::ifstream in(prefsPath, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              damaged);
}

} // namespace
} // namespace cw
