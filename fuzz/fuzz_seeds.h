// fuzz_seeds.h — where each fuzz target's first inputs come from.
//
//   fuzzing::seedDirs    the folders a target starts from: its own kept inputs
//                        (fuzz/corpus/<target>, the crashes found once) and the
//                        project's own files of that kind, read where they live
//   fuzzing::seedFiles   every regular file below those folders, sorted
//
// The scenes, templates and runner scripts are read from assets/ and tests/scripts/
// themselves rather than copied: copies drift from what the game ships, and a
// fuzzer that starts from stale inputs spends its time on shapes nobody writes.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fuzzing {

namespace fs = std::filesystem;

/// The project's top folder, from the assets folder the build points at.
inline fs::path projectRoot() { return fs::path(CASTAWAY_ASSETS_DIR).parent_path(); }

inline std::vector<fs::path> seedDirs(std::string_view target) {
    const fs::path root = projectRoot();
    std::vector<fs::path> dirs{root / "fuzz" / "corpus" / std::string(target)};
    if (target == "scene") {
        dirs.push_back(root / "assets" / "scenes");
        dirs.push_back(root / "tests" / "data" / "runner" / "assets" / "scenes");
    } else if (target == "template") {
        dirs.push_back(root / "assets" / "templates");
    } else if (target == "script") {
        dirs.push_back(root / "tests" / "scripts");
    }
    return dirs;
}

/// Every file below `dirs` (folders that do not exist are skipped), sorted so a
/// run is the same from machine to machine. Scripts keep to their own extension
/// so the shell helpers beside them are not fed in.
inline std::vector<fs::path> seedFiles(const std::vector<fs::path>& dirs, std::string_view target = {}) {
    std::vector<fs::path> files;
    for (const fs::path& d : dirs) {
        std::error_code ec;
        if (!fs::is_directory(d, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(d, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            if (target == "script" && it->path().extension() == ".sh") continue;
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

inline std::vector<fs::path> seedFiles(std::string_view target) { return seedFiles(seedDirs(target), target); }

} // namespace fuzzing
