// options.h — the program's command line, parsed into one struct.
//
//   AppOptions          every option of the program (headless runner and desktop)
//   parseAppOptions()   argv -> AppOptions, or one line saying what is wrong
//   usageText()         the --help text
//   resolveAssetsDir()  where a relative --assets folder really is
//   defaultShippedNavDir()  the navigation meshes the build put beside the program
//   kShortestFrame / kLongestFrame  the frame times a run accepts (--dt, `frames N dt S`)
//
// Parsing never exits and never prints: the caller decides (runMain prints the
// error and exits 2).
#pragma once

#include <cstdint>
#include <string>

namespace cw {

// A frame shorter than the desktop ever runs would make `seconds` crawl (at
// 1e-45 s it never ends); one longer than a second skips over the game's rules.
inline constexpr float kShortestFrame = 0.0001f;
inline constexpr float kLongestFrame = 1.0f;
/// "from 0.0001 to 1 seconds", for messages.
[[nodiscard]] std::string frameTimeRange();

struct AppOptions {
    bool help = false;
    bool headless = false;
    std::string storePath;       // empty: cw::defaultStorePath()
    uint32_t seed = 1;
    float dt = 1.0f / 60.0f;     // fixed frame time (headless)
    std::string scriptPath;      // "-" reads standard input; empty: no script
    std::string scene = "StartScene";
    std::string assetsDir;       // empty: the built-in CASTAWAY_ASSETS_DIR
    std::string adGameId;        // filled with cw::defaultAdGameId() by the parser
    std::string screenshotPath;  // desktop: write one frame to this PNG
    int64_t frames = -1;         // -1: not given
    std::string recordPath;      // write the session's input here (runner/record.h)
    bool overwriteRecord = false; // --record may replace a file that is already there
    std::string replayPath;      // headless: play a record back, checking its hashes
    std::string shippedNavDir;   // meshes made with the game; empty: defaultShippedNavDir()
    std::string bakeNavDir;      // write every scene's navigation mesh here, then exit
    std::string exportPath;      // copy the store to this new file, then exit
    std::string importPath;      // take this file as the store (checked first), then exit
    // Desktop window
    bool fullscreen = false;
    bool settingsScreen = false; // open the settings screen at start
    int settingsTab = 0;         // on this tab of it
    int width = 1280;
    int height = 720;
};

/// Parses argv[1..argc). On a bad command line returns false and sets *error to
/// one line such as "castaway: unknown option '--x' (see --help)".
[[nodiscard]] bool parseAppOptions(int argc, char** argv, AppOptions& out, std::string* error);

/// The --help text (several lines, ends with a newline).
[[nodiscard]] std::string usageText();

/// The assets folder to open: `dir` itself when absolute or present from the
/// current folder; a relative folder that is not there is looked up from the
/// source tree the program was built from (so tests and QA scripts can say
/// `--assets tests/data/runner/assets`). Empty: the built-in assets folder.
[[nodiscard]] std::string resolveAssetsDir(const std::string& dir);

/// The folder "nav" beside the program (beside castaway_node.js under node),
/// where the build bakes each scene's navigation mesh; empty when the program
/// cannot tell where it lives.
[[nodiscard]] std::string defaultShippedNavDir();

} // namespace cw
