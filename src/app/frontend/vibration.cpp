// vibration.cpp — a frame's vibration requests as one buzz of the device.
#include "app/frontend/vibration.h"

#include "app/frontend/host.h"

namespace cw::desktop {

int playHaptics(Haptics& haptics, bool enabled) {
    const std::vector<Haptic> pending = haptics.take();
    if (!enabled || pending.empty()) return 0;
    // A frame's requests as one buzz, the longest: two in a row would blur anyway.
    int ms = 0;
    for (Haptic h : pending)
        ms = ms > pulseMs(h) ? ms : pulseMs(h);
    return host::buzz(ms) ? 1 : 0;
}

} // namespace cw::desktop
