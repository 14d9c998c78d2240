// cli.cpp — command-line entry: usage, headless runs, or the desktop frontend.
#include "app/startup/cli.h"

#include "app/startup/file_checks.h"
#include "app/startup/nav_bake.h"
#include "runner/script_text.h"

#include "platform/store.h"
#include "platform/store_transfer.h"

#include <iostream>

namespace cw {

// The static is built on the first call and handed out by reference, so main can assign the entry
// through it before runMain reads it.
std::function<int(const AppOptions&)>& desktopEntry() {
    static std::function<int(const AppOptions&)> entry;
    return entry;
}

namespace {

// --export / --import: one or the other, on the store the game would open.
int transferStore(const AppOptions& opts) {
    if (!opts.exportPath.empty() && !opts.importPath.empty()) {
        std::cerr << "castaway: --export and --import cannot be used together (see --help)\n";
        return 2;
    }
    const std::string store = opts.storePath.empty() ? defaultStorePath() : opts.storePath;
    // Just one path is set here: runMain calls in only when at least one is, and the test above
    // turns away both. Each call takes its source first and its destination second.
    const std::string why = opts.exportPath.empty() ? importStore(opts.importPath, store)
                                                    : exportStore(store, opts.exportPath);
    if (why.empty()) return 0;
    std::cerr << qa::escapeBytes(why) << "\n";
    return 1;
}

} // namespace

// The first matching mode wins, so --bake-nav together with --export bakes and exports nothing.
// Help comes before the file checks, so a refused --store path does not hide the usage.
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
    if (std::string bad = checkOptionFiles(opts); !bad.empty()) {
        std::cerr << bad << "\n";
        return 2;
    }
    if (!opts.bakeNavDir.empty()) return bakeNavMeshes(opts);
    if (!opts.exportPath.empty() || !opts.importPath.empty()) return transferStore(opts);
    if (opts.headless) return runHeadless(opts);
    // Calling an empty std::function would throw, so a build without the frontend ends here with
    // status 2.
    if (!desktopEntry()) {
        std::cerr << "castaway: this build has no desktop frontend; use --headless\n";
        return 2;
    }
    return desktopEntry()(opts);
}

} // namespace cw
