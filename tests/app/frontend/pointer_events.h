// pointer_events.h — SDL events a player's mouse makes, for the overlay tests.
//
//   clickAt  a left button lifted over the middle of a rect (overlays act on the lift)
#pragma once

#include "engine/ui.h"

#include <SDL.h>

namespace cw::desktop::test {

inline SDL_Event clickAt(const Rect& r) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(r.x + r.w / 2);
    e.button.y = static_cast<int>(r.y + r.h / 2);
    return e;
}

} // namespace cw::desktop::test
