// main.cpp — the program: the desktop game, or the headless runner with --headless.
#include "app/startup/cli.h"

#ifdef CASTAWAY_DESKTOP
#include "app/frontend/browser.h"
#include "app/frontend/desktop_main.h"
#endif

#include <string>
#include <vector>

int main(int argc, char** argv) {
#ifdef CASTAWAY_DESKTOP
    cw::desktopEntry() = [](const cw::AppOptions& opts) { return cw::runDesktop(opts); };
    // In a browser a store's file lives in memory until the page writes it out.
    cw::platformStoreFlusher() = cw::desktop::browser::storeFlusher();
#endif
#ifdef CASTAWAY_PACKED_ASSETS
    // The browser game carries its assets and the navigation meshes baked for
    // them in its data file, unpacked at these folders; an --assets the page
    // passes comes later and wins.
    std::string opt = "--assets", dir = CASTAWAY_PACKED_ASSETS;
    std::string navOpt = "--shipped-nav", navDir = CASTAWAY_PACKED_NAV;
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, {opt.data(), dir.data(), navOpt.data(), navDir.data()});
    args.push_back(nullptr);
    return cw::runMain(static_cast<int>(args.size()) - 1, args.data());
#else
    return cw::runMain(argc, argv);
#endif
}
