// desktop_main.h — the desktop program: a window in which a person plays the game.
//
//   runDesktop   opens the session, the window, the renderer and the audio; runs
//                frames at real time until the window closes. With
//                --screenshot FILE it renders --frames N frames (after the
//                --script, if any) into a hidden window, writes the PNG and exits.
//
// Exit status: 0 done, 1 the game could not start or the screenshot not be
// written (or the script failed), 2 no display.
#pragma once

#include "runner/options.h"

namespace cw {

[[nodiscard]] int runDesktop(const AppOptions& options);

} // namespace cw
