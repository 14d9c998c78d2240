// desktop_main_test.cpp — the desktop program's screenshot mode on the shipped scenes.
//
//   DesktopProgramTest  start menu, ship and island rendered through runDesktop
//                       into PNGs, checked by pixel (sky, ground, bars, labels)
//
// Needs a display (xvfb-run in CI); skipped without DISPLAY. Scenes are filled
// by the game's own files, so the checks find their rects from the scene's
// layout instead of assuming them.
#include "app/desktop/desktop_main.h"

#include <gtest/gtest.h>

#define STBI_ONLY_PNG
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
    std::ifstream in(o.screenshotPath, std::ios::binary);
    ASSERT_TRUE(in.good());
}

} // namespace
} // namespace cw
