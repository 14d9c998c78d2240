// cli.h — the program's command line: desktop game, or --headless runner.
//
//   runMain        parses the options and refuses files they would cost
//                  (file_checks.h); --help prints the usage, --bake-nav bakes the
//                  scenes' navigation meshes (nav_bake.h), --headless runs the
//                  script runner, anything else goes to the desktop frontend
//   desktopEntry   the desktop frontend's entry, set by the frontend when it is
//                  linked in; empty: this build has no window
#pragma once

#include "app/startup/headless.h"
#include "runner/options.h"

#include <functional>

namespace cw {

/// Parses the command line and runs the game; returns the exit status
/// (2 for a bad command line).
int runMain(int argc, char** argv);

std::function<int(const AppOptions&)>& desktopEntry();

} // namespace cw
