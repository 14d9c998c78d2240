// headless.cpp — ties options, session and script runner into one headless run.
#include "runner/headless.h"

#include "runner/script.h"
#include "runner/session.h"

#include <iostream>

namespace cw {

// Opens a session, runs the --frames count first and the script after it, then finishes the
// runner, closes the session and returns the runner's status.
int runHeadless(const AppOptions& o) {
    if (!o.screenshotPath.empty()) {
        std::cerr << "castaway: --screenshot needs a window; run without --headless\n";
        return 2;
    }
    AppOptions opts = o;
    opts.headless = true;
    GameSession session;
    std::string err;
    if (!session.open(opts, &err)) {
        std::cerr << "castaway: " << err << "\n";
        return 1;
    }
    ScriptRunner runner(session, std::cout);
    if (o.frames > 0) runner.runFrames(o.frames);
    // The result can be dropped here because the status is taken from exitStatus below.
    if (!o.scriptPath.empty()) (void)runner.runFile(o.scriptPath);
    runner.finish();
    session.close();
    return runner.exitStatus();
}

} // namespace cw
