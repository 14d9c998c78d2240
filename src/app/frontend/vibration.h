// vibration.h — the game's vibration requests played on the device.
//
//   playHaptics   takes every pending request; in the browser, where the page
//                 may vibrate and the player has not turned it off, each one
//                 buzzes briefly (navigator.vibrate). The desktop has no motor:
//                 the requests are taken and nothing happens.
#pragma once

#include "engine/haptics.h"

namespace cw::desktop {

/// The number of buzzes asked of the device (0 on the desktop or when off).
int playHaptics(Haptics& haptics, bool enabled);

} // namespace cw::desktop
