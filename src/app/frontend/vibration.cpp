// vibration.cpp — navigator.vibrate in the browser, nothing on the desktop.
#include "app/frontend/vibration.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// A browser without a motor, or one that refuses (no tap yet on the page),
// says no or has no vibrate at all: the game goes on either way.
// clang-format off
EM_JS(void, castaway_vibrate, (int ms), {
    if (typeof navigator !== "undefined" && navigator.vibrate) navigator.vibrate(ms);
});
// clang-format on
#endif

namespace cw::desktop {

int playHaptics(Haptics& haptics, bool enabled) {
    const std::vector<Haptic> pending = haptics.take();
    if (!enabled || pending.empty()) return 0;
#ifdef __EMSCRIPTEN__
    // A frame's requests as one buzz, the longest: two in a row would blur anyway.
    int ms = 0;
    for (Haptic h : pending)
        ms = ms > pulseMs(h) ? ms : pulseMs(h);
    castaway_vibrate(ms);
    return 1;
#else
    return 0;
#endif
}

} // namespace cw::desktop
