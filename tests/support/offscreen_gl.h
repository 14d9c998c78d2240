// offscreen_gl.h — a hidden GL window with the game's renderer in it, for the
// tests that draw and read the pixels back.
//
//   test::haveDisplay()        false where there is no display to open a window on
//   test::OffscreenGl          the window and the renderer; open(w, h) sets both up
//   test::OffscreenGlTest<W,H> a suite whose tests share one W x H window (opening
//                              one per test is slow under a software GL); every
//                              test is skipped without a display, and fails with
//                              the reason when the window or renderer did not start
#pragma once

#include "app/frontend/renderer.h"
#include "app/frontend/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace test {

inline bool haveDisplay() { return std::getenv("DISPLAY") != nullptr; }

struct OffscreenGl {
    cw::desktop::Window window;
    cw::desktop::Renderer renderer; // after the window: let go of first, while its context lives

    /// Opens a hidden `w` x `h` window and starts the renderer in it: what
    /// failed, or an empty string.
    [[nodiscard]] std::string open(int w, int h, const cw::desktop::RendererOptions& options = {}) {
        cw::desktop::WindowOptions o;
        o.width = w;
        o.height = h;
        o.offscreen = true;
        if (!window.open(o)) return "the offscreen window did not open: " + window.error();
        if (!renderer.init(options)) return "the renderer did not start: " + renderer.error();
        return {};
    }
};

template <int W, int H> class OffscreenGlTest : public ::testing::Test {
protected:
    static constexpr int kWidth = W, kHeight = H;

    static void SetUpTestSuite() {
        if (!haveDisplay()) return;
        gl_ = std::make_unique<OffscreenGl>();
        why_ = gl_->open(W, H);
    }
    static void TearDownTestSuite() { gl_.reset(); }
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
        ASSERT_TRUE(gl_ && why_.empty()) << why_;
    }

    static cw::desktop::Window& window() { return gl_->window; }
    static cw::desktop::Renderer& renderer() { return gl_->renderer; }

private:
    static inline std::unique_ptr<OffscreenGl> gl_;
    static inline std::string why_;
};

} // namespace test
