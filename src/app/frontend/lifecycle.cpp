// lifecycle.cpp — pausing for focus loss and for the background.
#include "app/frontend/lifecycle.h"

#include "app/frontend/audio.h"
#include "app/frontend/input_map.h"
#include "runner/session.h"

namespace cw::desktop {

void Lifecycle::letGo() { input_.releaseAll(session_.world()); }

void Lifecycle::handle(const SDL_Event& e) {
    // A phone's own word that the app leaves or comes back to the screen.
    if (e.type == SDL_APP_WILLENTERBACKGROUND) toBackground(true);
    if (e.type == SDL_APP_DIDENTERFOREGROUND) toBackground(false);
    if (e.type != SDL_WINDOWEVENT) return;
    switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        focused_ = false;
        letGo();
        // A window out of focus may be killed next (a logout, a task manager).
        (void)session_.keepResumePoint(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED: toBackground(true); break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED: toBackground(false); break;
    default: break;
    }
}

void Lifecycle::toBackground(bool background) {
    if (background == background_) return;
    background_ = background;
    audio_.setPaused(background);
    if (!background) return;
    letGo();
    // The session saves the game where the player chose so, and whatever the last
    // frame wrote goes to storage now, while the program still runs.
    (void)session_.enterBackground();
}

} // namespace cw::desktop
