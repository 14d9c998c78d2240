// main.cpp — the program: the desktop game, or the headless runner with --headless.
#include "runner/cli.h"

#ifdef CASTAWAY_DESKTOP
#include "app/desktop/browser.h"
#include "app/desktop/desktop_main.h"
#endif

int main(int argc, char** argv) {
#ifdef CASTAWAY_DESKTOP
    cw::desktopEntry() = [](const cw::AppOptions& opts) { return cw::runDesktop(opts); };
    // In a browser a store's file lives in memory until the page writes it out.
    cw::platformStoreFlusher() = cw::desktop::browser::storeFlusher();
#endif
    return cw::runMain(argc, argv);
}
