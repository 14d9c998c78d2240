// host.cpp — the page: its canvas is the display, the browser's animation frames
// run the loop, and navigator.vibrate buzzes the phone.
#include "app/frontend/host.h"

#include <emscripten.h>

#include <algorithm>

// A browser without a motor, or one that refuses (no tap yet on the page),
// says no or has no vibrate at all: the game goes on either way.
// clang-format off
EM_JS(void, castaway_vibrate, (int ms), {
    if (typeof navigator !== "undefined" && navigator.vibrate) navigator.vibrate(ms);
});
// clang-format on

namespace cw::desktop::host {

namespace {
void animationFrame(void* arg) {
    auto* hooks = static_cast<LoopHooks*>(arg);
    if (hooks->frame()) return;
    emscripten_cancel_main_loop();
    hooks->close();
    delete hooks;
}
} // namespace

bool windowPaces() { return false; } // requestAnimationFrame paces the frames, the governor thins them

bool haveDisplay() { return true; } // the page's canvas

float renderScaleFloor(float pixelScale) {
    // Never fewer drawn pixels than the page's own: text stays readable.
    return std::max(0.5f, 1.0f / std::max(pixelScale, 1e-3f));
}

void run(std::unique_ptr<LoopHooks> hooks) {
    // The browser owns the loop: one frame per animation frame, from now on.
    emscripten_set_main_loop_arg(animationFrame, hooks.release(), 0, 0);
}

bool buzz(int ms) {
    castaway_vibrate(ms);
    return true;
}

} // namespace cw::desktop::host
