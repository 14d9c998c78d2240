// headless.h — a run without a window: session, optional warm-up frames, script.
//
//   runHeadless   plays --script against a session opened from the options and
//                 returns the exit status (0 all passed, 1 a failure or error,
//                 2 an option headless runs cannot honour)
#pragma once

#include "runner/options.h"

namespace cw {

[[nodiscard]] int runHeadless(const AppOptions& options);

} // namespace cw
