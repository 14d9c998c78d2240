// options.cpp — command-line parsing: strict numbers, one message per mistake.
#include "runner/options.h"

#include "platform/ads.h"
#include "runner/script_text.h"

#include "platform/port.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace cw {

namespace {

namespace fs = std::filesystem;

template <class T> bool parseWhole(std::string_view s, T& out) {
    if (s.empty()) return false;
    auto res = port::fromChars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

// Quoted as typed, except for bytes a terminal would act on.
std::string quoted(std::string_view s) { return "'" + qa::escapeBytes(s) + "'"; }

} // namespace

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

bool parseAppOptions(int argc, char** argv, AppOptions& out, std::string* error) {
    out.adGameId = defaultAdGameId();
    auto fail = [&](std::string msg) {
        if (error) *error = "castaway: " + std::move(msg) + " (see --help)";
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view opt = argv[i];
        // Options that take no value.
        if (opt == "--help" || opt == "-h") {
            out.help = true;
            continue;
        }
        if (opt == "--headless") {
            out.headless = true;
            continue;
        }
        if (opt == "--fullscreen") {
            out.fullscreen = true;
            continue;
        }
        if (opt == "--settings-screen") {
            out.settingsScreen = true;
            continue;
        }
        if (opt == "--overwrite-record") {
            out.overwriteRecord = true;
            continue;
        }
        static constexpr std::string_view kValued[] = {
            "--store", "--seed", "--dt", "--script", "--scene", "--assets", "--ad-game-id",
            "--screenshot", "--frames", "--record", "--replay", "--width", "--height",
            "--shipped-nav", "--bake-nav", "--export", "--import", "--settings-tab"};
        bool known = false;
        for (auto k : kValued) known = known || k == opt;
        if (!known) {
            if (opt.size() > 0 && opt[0] == '-') return fail("unknown option " + quoted(opt));
            return fail("unexpected argument " + quoted(opt));
        }
        if (i + 1 >= argc) return fail("option " + quoted(opt) + " needs a value");
        std::string_view val = argv[++i];
        if (opt == "--store") {
            if (val.empty()) return fail("--store needs a file name");
            out.storePath = val;
        } else if (opt == "--seed") {
            if (!parseWhole(val, out.seed))
                return fail("--seed needs a whole number from 0 to 4294967295, got " + quoted(val));
        } else if (opt == "--dt") {
            float dt = 0;
            if (!parseWhole(val, dt) || !std::isfinite(dt) || dt < kShortestFrame ||
                dt > kLongestFrame)
                return fail("--dt needs a frame time " + frameTimeRange() + ", got " + quoted(val));
            out.dt = dt;
        } else if (opt == "--script") {
            if (val.empty()) return fail("--script needs a file name or -");
            out.scriptPath = val;
        } else if (opt == "--scene") {
            if (val.empty()) return fail("--scene needs a scene name");
            out.scene = val;
        } else if (opt == "--assets") {
            if (val.empty()) return fail("--assets needs a folder");
            out.assetsDir = val;
        } else if (opt == "--ad-game-id") {
            out.adGameId = val;
        } else if (opt == "--screenshot") {
            if (val.empty()) return fail("--screenshot needs a file name");
            out.screenshotPath = val;
        } else if (opt == "--frames") {
            if (!parseWhole(val, out.frames) || out.frames < 0)
                return fail("--frames needs a whole number of frames, got " + quoted(val));
        } else if (opt == "--record") {
            if (val.empty()) return fail("--record needs a file name");
            out.recordPath = val;
        } else if (opt == "--replay") {
            if (val.empty()) return fail("--replay needs a file name");
            out.replayPath = val;
        } else if (opt == "--shipped-nav" || opt == "--bake-nav") {
            if (val.empty()) return fail(std::string(opt) + " needs a folder");
            (opt == "--shipped-nav" ? out.shippedNavDir : out.bakeNavDir) = val;
        } else if (opt == "--export" || opt == "--import") {
            if (val.empty()) return fail(std::string(opt) + " needs a file name");
            (opt == "--export" ? out.exportPath : out.importPath) = val;
        } else if (opt == "--settings-tab") {
            if (!parseWhole(val, out.settingsTab) || out.settingsTab < 0 || out.settingsTab > 2)
                return fail("--settings-tab needs 0, 1 or 2, got " + quoted(val));
            out.settingsScreen = true;
        } else if (opt == "--width" || opt == "--height") {
            int v = 0;
            if (!parseWhole(val, v) || v < 64 || v > 16384)
                return fail(std::string(opt) + " needs pixels from 64 to 16384, got " + quoted(val));
            (opt == "--width" ? out.width : out.height) = v;
        }
    }
    return true;
}

std::string resolveAssetsDir(const std::string& dir) {
    if (dir.empty()) return CASTAWAY_ASSETS_DIR;
    fs::path p(dir);
    std::error_code ec;
    if (p.is_absolute() || fs::is_directory(p, ec)) return dir;
    fs::path fromSource = fs::path(CASTAWAY_ASSETS_DIR).parent_path() / p;
    if (fs::is_directory(fromSource, ec)) return fromSource.string();
    return dir; // not found anywhere: the loader names the folder as given
}

std::string defaultShippedNavDir() {
#ifdef __EMSCRIPTEN__
    // Under node the program is the script node was given; a page passes its
    // packed folder with --shipped-nav, so there is no folder to find there.
    char dir[4096];
    const int found = EM_ASM_INT(
        {
            var d = typeof __dirname === "string" ? __dirname : "";
            if (d === "" || lengthBytesUTF8(d) >= $1) return 0;
            stringToUTF8(d, $0, $1);
            return 1;
        },
        dir, int(sizeof dir));
    if (!found) return {};
    return (fs::path(dir) / "nav").string();
#else
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return {};
    return (self.parent_path() / "nav").string();
#endif
}

} // namespace cw
