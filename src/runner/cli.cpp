// cli.cpp — command-line entry (placeholder until the runner lands).
#include "runner/cli.h"

#include <cstdio>

namespace cw {

int runMain(int, char**) {
    std::puts("castaway: nothing to run yet");
    return 0;
}

} // namespace cw
