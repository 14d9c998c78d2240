// host.cpp — the desktop: the frontend paces its own frames in a loop of its own.
#include "app/frontend/host.h"

#include <SDL.h>

#include <cstdlib>

namespace cw::desktop::host {

bool windowPaces() { return true; }

bool haveDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
}

float renderScaleFloor(float) { return 0; }

void run(std::unique_ptr<LoopHooks> hooks) {
    while (hooks->frame()) {
        // Out of focus the game holds still; there is no need to draw at full rate.
        if (hooks->holdsStill()) SDL_Delay(50);
    }
    hooks->close();
}

bool buzz(int) { return false; } // a desktop has no motor

} // namespace cw::desktop::host
