// options.cpp — command-line parsing: strict numbers, one message per mistake.
#include "runner/options.h"

#include "engine/ads.h"
#include "platform/host.h"
#include "runner/script_text.h"

#include "platform/port.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>

namespace cw {

namespace {

namespace fs = std::filesystem;

// Turns argv into AppOptions and works out the folders the program reads from. parseAppOptions
// offers each argument to flagOption, then to takesValue, and hands the argument after a valued
// option to valueOption, which returns the complaint or an empty string. The first mistake ends
// parsing and leaves the options read before it in place. resolveAssetsDir and
// defaultShippedNavDir stand apart from parsing. parseWhole accepts a number only when it uses up
// the whole text, so "12x" and an empty text are refused.
template <class T> bool parseWhole(std::string_view s, T& out) {
    if (s.empty()) return false;
    auto res = port::fromChars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

// Quoted as typed, except for bytes a terminal would act on.
std::string quoted(std::string_view s) { return "'" + qa::escapeBytes(s) + "'"; }

} // namespace

// The limits are spelled out by hand, so this text has to agree with kShortestFrame and
// kLongestFrame, which --dt is checked against.
std::string frameTimeRange() { return "from 0.0001 to 1 seconds"; }

std::string usageText() {
    return "usage: castaway [options]\n"
           "  --headless            run without a window, driven by a script\n"
           "  --script FILE|-       runner script to play (- reads standard input)\n"
           "  --scene NAME          first scene (default StartScene)\n"
           "  --store FILE          settings file (default under the user's data folder)\n"
           "  --seed N              seed of the game's randomness (default 1)\n"
           "  --dt SECONDS          fixed frame time of a headless run (default 1/60)\n"
           "  --frames N            headless: frames to run before the script;\n"
           "                        desktop: quit after N frames\n"
           "  --assets DIR          assets folder (scenes/, templates/, audio.json)\n"
           "  --ad-game-id ID       advert-service game identifier\n"
           "  --screenshot FILE     desktop: save the last frame as a PNG\n"
           "  --record FILE         record the session's input to FILE (a new file)\n"
           "  --overwrite-record    let --record replace a file that is already there\n"
           "  --replay FILE         headless: play a record back and check its hashes\n"
           "  --shipped-nav DIR     navigation meshes made with the game (default: nav\n"
           "                        beside the program)\n"
           "  --bake-nav DIR        write every scene's navigation mesh into DIR and exit\n"
           "  --export FILE         copy the settings file (the camp and the save) to\n"
           "                        FILE, a new file, and exit\n"
           "  --import FILE         check FILE and make it the settings file (the old\n"
           "                        one is kept beside it), and exit\n"
           "  --fullscreen          desktop: fill the screen\n"
           "  --settings-screen     desktop: start with the settings screen open\n"
           "  --settings-tab N      desktop: the same, on tab N (0 sound and screen,\n"
           "                        1 controls, 2 game)\n"
           "  --width N / --height N  desktop: window size (default 1280 x 720)\n"
           "  --help                this text\n";
}

namespace {

// The options that take no value; false when `opt` is none of them.
bool flagOption(std::string_view opt, AppOptions& out) {
    struct Flag {
        std::string_view name;
        // Points at a bool in AppOptions, so a new flag needs only a row in the table, and two
        // spellings such as --help and -h can share one member.
        bool AppOptions::*member;
    };
    static constexpr Flag kFlags[] = {
        {"--help", &AppOptions::help},
        {"-h", &AppOptions::help},
        {"--headless", &AppOptions::headless},
        {"--fullscreen", &AppOptions::fullscreen},
        {"--settings-screen", &AppOptions::settingsScreen},
        {"--overwrite-record", &AppOptions::overwriteRecord},
    };
    for (const Flag& f : kFlags)
        if (f.name == opt) {
            out.*f.member = true;
            return true;
        }
    return false;
}

bool takesValue(std::string_view opt) {
    // Each name here also needs a branch in valueOption. Without one, the option would use up its
    // value and drop it with no message.
    static constexpr std::string_view kValued[] = {
        "--store",      "--seed",        "--dt",       "--script", "--scene",  "--assets",
        "--ad-game-id", "--screenshot",  "--frames",   "--record", "--replay", "--width",
        "--height",     "--shipped-nav", "--bake-nav", "--export", "--import", "--settings-tab"};
    for (auto k : kValued)
        if (k == opt) return true;
    return false;
}

// Stores the value of an option that takes one; what is wrong with it, or
// an empty string.
std::string valueOption(std::string_view opt, std::string_view val, AppOptions& out) {
    if (opt == "--store") {
        if (val.empty()) return "--store needs a file name";
        out.storePath = val;
    } else if (opt == "--seed") {
        if (!parseWhole(val, out.seed))
            return "--seed needs a whole number from 0 to 4294967295, got " + quoted(val);
    } else if (opt == "--dt") {
        float dt = 0;
        // isfinite has its own test because a NaN compares false with both limits and would slip
        // past them.
        if (!parseWhole(val, dt) || !std::isfinite(dt) || dt < kShortestFrame || dt > kLongestFrame)
            return "--dt needs a frame time " + frameTimeRange() + ", got " + quoted(val);
        out.dt = dt;
    } else if (opt == "--script") {
        if (val.empty()) return "--script needs a file name or -";
        out.scriptPath = val;
    } else if (opt == "--scene") {
        if (val.empty()) return "--scene needs a scene name";
        out.scene = val;
    } else if (opt == "--assets") {
        if (val.empty()) return "--assets needs a folder";
        out.assetsDir = val;
    } else if (opt == "--ad-game-id") {
        // An empty value is accepted here, unlike for the file and folder options, and replaces
        // the default identifier.
        out.adGameId = val;
    } else if (opt == "--screenshot") {
        if (val.empty()) return "--screenshot needs a file name";
        out.screenshotPath = val;
    } else if (opt == "--frames") {
        // Zero passes, and runHeadless then runs no frames ahead of the script.
        if (!parseWhole(val, out.frames) || out.frames < 0)
            return "--frames needs a whole number of frames, got " + quoted(val);
    } else if (opt == "--record") {
        if (val.empty()) return "--record needs a file name";
        out.recordPath = val;
    } else if (opt == "--replay") {
        if (val.empty()) return "--replay needs a file name";
        out.replayPath = val;
    } else if (opt == "--shipped-nav" || opt == "--bake-nav") {
        if (val.empty()) return std::string(opt) + " needs a folder";
        (opt == "--shipped-nav" ? out.shippedNavDir : out.bakeNavDir) = val;
    } else if (opt == "--export" || opt == "--import") {
        if (val.empty()) return std::string(opt) + " needs a file name";
        (opt == "--export" ? out.exportPath : out.importPath) = val;
    } else if (opt == "--settings-tab") {
        if (!parseWhole(val, out.settingsTab) || out.settingsTab < 0 || out.settingsTab > 2)
            return "--settings-tab needs 0, 1 or 2, got " + quoted(val);
        // Choosing a tab also opens the settings screen, so --settings-screen need not be given
        // with it.
        out.settingsScreen = true;
    } else if (opt == "--width" || opt == "--height") {
        // Parsed into a local, so the window size changes only after the range check: 63 is
        // refused and leaves it alone, 64 is stored.
        int v = 0;
        if (!parseWhole(val, v) || v < 64 || v > 16384)
            return std::string(opt) + " needs pixels from 64 to 16384, got " + quoted(val);
        (opt == "--width" ? out.width : out.height) = v;
    }
    return {};
}

} // namespace

bool parseAppOptions(int argc, char** argv, AppOptions& out, std::string* error) {
    // Set before the loop, so that --ad-game-id can replace it.
    out.adGameId = defaultAdGameId();
    // Returns false in each case, so a caller can return its result directly, and writes the
    // message only when the caller gave a place for it.
    auto fail = [&](std::string msg) {
        if (error) *error = "castaway: " + std::move(msg) + " (see --help)";
        return false;
    };
    // Starts at 1 to pass over the program's name. A repeated option overwrites the earlier one:
    // "--seed 1 --seed 2" leaves 2.
    for (int i = 1; i < argc; ++i) {
        std::string_view opt = argv[i];
        if (flagOption(opt, out)) continue;
        if (!takesValue(opt)) {
            // The size test comes first because an argument can be empty and then has no first
            // character. Such an argument is reported as unexpected instead.
            if (opt.size() > 0 && opt[0] == '-') return fail("unknown option " + quoted(opt));
            return fail("unexpected argument " + quoted(opt));
        }
        if (i + 1 >= argc) return fail("option " + quoted(opt) + " needs a value");
        // The next argument is taken as the value whatever it looks like: "--scene --headless"
        // asks for a scene named "--headless" and does not set the flag.
        if (std::string why = valueOption(opt, argv[++i], out); !why.empty()) return fail(why);
    }
    return true;
}

// An empty dir means the built-in assets folder. An absolute path, or one that is a folder as seen
// from the current directory, is returned as given. Otherwise the path is tried beside the
// built-in folder: if that is /src/assets, then "mods" becomes /src/mods when such a folder
// exists.
std::string resolveAssetsDir(const std::string& dir) {
    if (dir.empty()) return CASTAWAY_ASSETS_DIR;
    fs::path p(dir);
    // With an error code, is_directory reports a failed lookup as false instead of throwing, so
    // the search moves on. The code itself is not read.
    std::error_code ec;
    if (p.is_absolute() || fs::is_directory(p, ec)) return dir;
    fs::path fromSource = fs::path(CASTAWAY_ASSETS_DIR).parent_path() / p;
    if (fs::is_directory(fromSource, ec)) return fromSource.string();
    return dir; // not found anywhere: the loader names the folder as given
}

std::string defaultShippedNavDir() {
    const std::string dir = host::programFolder();
    // An unknown program folder gives an empty string, because joining it with "nav" would give a
    // path relative to the current directory.
    return dir.empty() ? std::string() : (fs::path(dir) / "nav").string();
}

} // namespace cw
