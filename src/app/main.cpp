// main.cpp — the program: the desktop game, or the headless runner with --headless.
#include "runner/cli.h"

#ifdef CASTAWAY_DESKTOP
#include "app/desktop/desktop_main.h"
#endif

int main(int argc, char** argv) {
#ifdef CASTAWAY_DESKTOP
    cw::desktopEntry() = [](const cw::AppOptions& opts) { return cw::runDesktop(opts); };
#endif
    return cw::runMain(argc, argv);
}
