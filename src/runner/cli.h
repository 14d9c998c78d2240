// cli.h — the program's command line: desktop game, or --headless runner.
#pragma once

namespace cw {

/// Parses the command line and runs the game; returns the exit status.
int runMain(int argc, char** argv);

} // namespace cw
