// file_checks.cpp — refusing --store and --record paths that would cost a file.
#include "app/startup/file_checks.h"

#include "platform/player_prefs.h"
#include "platform/store.h"
#include "runner/script_text.h"

#include <filesystem>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace cw {

namespace {

namespace fs = std::filesystem;

std::string shown(const std::string& path) {
    return "'" + qa::escapeBytes(path) + "'";
}

bool statOf(const std::string& path, struct stat& st) {
    if (path == "-") return ::fstat(STDIN_FILENO, &st) == 0;
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

bool sameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    struct stat sa, sb;
    const bool ha = statOf(a, sa), hb = statOf(b, sb);
    if (ha && hb) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (ha != hb || a == "-" || b == "-") return false;
    // Neither is there yet: the same name would still make them one file.
    std::error_code ea, eb;
    const fs::path ca = fs::weakly_canonical(a, ea), cb = fs::weakly_canonical(b, eb);
    return ea || eb ? a == b : ca == cb;
}

std::string checkOptionFiles(const AppOptions& o) {
    const std::string store = o.storePath.empty() ? defaultStorePath() : o.storePath;
    // Whatever sits at the game's own default place is its store, damaged or
    // not; a file named by hand is only taken when it is one.
    if (!o.storePath.empty() && !sameFile(o.storePath, defaultStorePath())) {
        if (const std::string what = notAStoreFile(o.storePath); !what.empty())
            return "castaway: --store " + shown(o.storePath) + " " + what +
                   ", not a settings file; left it untouched";
    }
    // A record begins by clearing the store to the one it was made on, so a
    // replay always plays on a store of its own, never on one named for it.
    if (!o.replayPath.empty() && !o.storePath.empty())
        return "castaway: --replay plays on a store of its own (a record begins by clearing "
               "the store); leave out --store " +
               shown(o.storePath);
    if (!o.recordPath.empty()) {
        // The store's own side files go with it: SQLite replays or deletes its
        // log and journal, the game deletes a stale lock file, and the
        // player's settings are read from the file beside it.
        const std::pair<const char*, std::string> others[] = {
            {"the settings file", store},
            {"the settings file's log", store + "-wal"},
            {"the settings file's journal", store + "-journal"},
            {"the settings file's shared memory", store + "-shm"},
            {"the settings file's lock", store + ".lock"},
            {"the player's settings", prefsPathFor(store)},
            {"the script", o.scriptPath},
            {"the replay", o.replayPath}};
        for (const auto& [what, path] : others)
            if (sameFile(o.recordPath, path))
                return "castaway: --record " + shown(o.recordPath) + " is " + what +
                       (path == o.recordPath ? std::string() : " (" + shown(path) + ")") +
                       "; a record there would write over it";
        struct stat st;
        if (!o.overwriteRecord && ::lstat(o.recordPath.c_str(), &st) == 0)
            return "castaway: --record " + shown(o.recordPath) +
                   " is already there; add --overwrite-record to replace it";
    }
    return {};
}

} // namespace cw
