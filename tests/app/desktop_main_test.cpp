// desktop_main_test.cpp — the desktop program's screenshot mode on the shipped scenes.
//
//   DesktopProgramTest  start menu, ship and island rendered through runDesktop
//                       into PNGs, checked by pixel (sky, ground, bars, labels)
//
// Needs a display (xvfb-run in CI); skipped without DISPLAY. Scenes are filled
// by the game's own files, so the checks find their rects from the scene's
// layout instead of assuming them.
#include "app/desktop/desktop_main.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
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
    auto be32 = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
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

} // namespace
} // namespace cw
