// headless.cpp — ties options, session and script runner into one headless run,
// recording it (--record) or playing a record back (--replay).
#include "app/startup/headless.h"

#include "runner/record.h"
#include "runner/script.h"
#include "runner/session.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

namespace cw {

namespace {

// A replay never touches the player's own store: it plays on a fresh file that
// goes away afterwards (the command line refuses --store with --replay).
struct TempStoreDir {
    std::string dir;
    // An empty dir means make() was not called or failed, so there is nothing to remove. The
    // error_code overload keeps a failed removal from throwing out of a destructor.
    ~TempStoreDir() {
        if (dir.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string make() {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        // mkdtemp writes the chosen name over the six X's in place, so it needs a mutable buffer.
        // dir is set only once the folder exists, which keeps the destructor off a path this run
        // did not create.
        std::string tmpl = (ec ? std::string("/tmp") : base.string()) + "/castaway-replay-XXXXXX";
        if (!mkdtemp(tmpl.data())) return {};
        dir = tmpl;
        return dir + "/settings.sqlite";
    }
};

} // namespace

int runHeadless(const AppOptions& o) {
    if (!o.screenshotPath.empty()) {
        std::cerr << "castaway: --screenshot needs a window; run without --headless\n";
        return 2;
    }
    // From here o is what the command line said and opts is what runs; in a replay they differ in
    // the scene settings, scriptPath and storePath.
    AppOptions opts = o;
    opts.headless = true;
    // Declared before the session, so it is destroyed after it, on early returns too: the folder
    // outlasts the session using it.
    TempStoreDir temp;
    if (!o.replayPath.empty()) {
        if (!o.scriptPath.empty()) {
            std::cerr << "castaway: --replay plays its own script; leave out --script\n";
            return 2;
        }
        AppOptions rec;
        std::string err;
        if (!readRecordArgs(o.replayPath, rec, &err)) {
            std::cerr << "castaway: " << qa::escapeBytes(err) << "\n";
            return 1;
        }
        // Only these five settings come from the record; the rest, such as frames and recordPath,
        // stay as given on the command line.
        opts.scene = rec.scene;
        opts.seed = rec.seed;
        opts.dt = rec.dt;
        opts.assetsDir = rec.assetsDir;
        opts.adGameId = rec.adGameId;
        opts.scriptPath = o.replayPath;
        opts.storePath = temp.make();
        if (opts.storePath.empty()) {
            std::cerr << "castaway: no temporary folder for the replay's store\n";
            return 1;
        }
    }
    GameSession session;
    std::string err;
    if (!session.open(opts, &err)) {
        std::cerr << "castaway: " << qa::escapeBytes(err) << "\n";
        return 1;
    }
    std::unique_ptr<InputRecorder> recorder;
    if (!opts.recordPath.empty()) {
        recorder = InputRecorder::open(opts.recordPath, &err);
        if (!recorder) {
            std::cerr << "castaway: " << qa::escapeBytes(err) << "\n";
            return 1;
        }
        recorder->begin(session, opts);
        // The session gets a plain pointer while the unique_ptr keeps ownership, so it is detached
        // below before the recorder goes away.
        session.setRecorder(recorder.get());
    }
    ScriptRunner runner(session, std::cout);
    if (o.frames > 0) runner.runFrames(o.frames);
    if (!opts.scriptPath.empty()) {
        const bool read = runner.runFile(opts.scriptPath);
        // A record without its hash lines would replay "fine" having proved nothing.
        if (read && !o.replayPath.empty() && runner.hashChecks() == 0)
            runner.scriptError("the record '" + o.replayPath +
                               "' holds no hash lines (expect hash == ...),"
                               " so the replay proves nothing");
    }
    int status = 0;
    if (recorder) {
        // finish() comes before failed(), so an error while ending the record is counted too.
        recorder->finish(session);
        session.setRecorder(nullptr);
        if (recorder->failed()) {
            std::cerr << "castaway: the record '" << qa::escapeBytes(opts.recordPath)
                      << "' could not be written\n";
            status = 1;
        }
    }
    runner.finish();
    session.close();
    // A record that could not be written gives 1 even when the script passed; otherwise the
    // runner's own status stands.
    return status ? status : runner.exitStatus();
}

} // namespace cw
