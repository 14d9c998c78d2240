// cli.cpp — command-line entry: usage, headless runs, or the desktop frontend.
#include "runner/cli.h"

#include "runner/file_checks.h"
#include "runner/nav_bake.h"

#include <iostream>

namespace cw {

// Turns the command line into one action, tried in order: parse error, help, file check,
// navigation bake, headless run, desktop game. The desktop frontend is a function kept in a static
// here, and while that is empty a desktop run ends with status 2.
std::function<int(const AppOptions&)>& desktopEntry() {
    static std::function<int(const AppOptions&)> entry;
    return entry;
}

int runMain(int argc, char** argv) {
    AppOptions opts;
    std::string err;
    if (!parseAppOptions(argc, argv, opts, &err)) {
        std::cerr << err << "\n";
        return 2;
    }
    if (opts.help) {
        std::cout << usageText();
        return 0;
    }
    // Comes after help, so --help answers even when a named file would be refused.
    if (std::string bad = checkOptionFiles(opts); !bad.empty()) {
        std::cerr << bad << "\n";
        return 2;
    }
    if (!opts.bakeNavDir.empty()) return bakeNavMeshes(opts);
    if (opts.headless) return runHeadless(opts);
    if (!desktopEntry()) {
        std::cerr << "castaway: this build has no desktop frontend; use --headless\n";
        return 2;
    }
    return desktopEntry()(opts);
}

} // namespace cw
