// store_generations.cpp — copying the settings file beside itself, and back.
#include "platform/store_generations.h"

#include "platform/port.h"

#include <sqlite3.h>

#include <cstdio>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace cw::store_generations {

namespace {

constexpr int32_t kApplicationId = 0x43415354; // "CAST", as the store writes it

// A quick look that the copy is whole and ours; the store's own open checks every row.
bool checksOut(sqlite3* db) {
    bool ok = false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        ok = text && std::string_view(text) == "ok";
    }
    sqlite3_finalize(st);
    if (!ok) return false;
    ok = false;
    if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        ok = sqlite3_column_int(st, 0) == kApplicationId;
    sqlite3_finalize(st);
    return ok;
}

bool isFile(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::string previousPath(const std::string& path) {
    return path + ".previous";
}

bool keepPrevious(sqlite3* db, const std::string& path) {
    const std::string next = path + ".previous-new";
    ::unlink(next.c_str()); // a copy cut off the last time: never the good one
    sqlite3* out = nullptr;
    bool ok = sqlite3_open_v2(next.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK;
    if (ok) {
        // The copy's own commit syncs it to the disk before it is renamed into place.
        ok = sqlite3_exec(out, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_backup* b = ok ? sqlite3_backup_init(out, "main", db, "main") : nullptr;
        ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
        if (b) ok = sqlite3_backup_finish(b) == SQLITE_OK && ok;
        ok = ok && checksOut(out);
    }
    sqlite3_close_v2(out);
    if (ok) ok = std::rename(next.c_str(), previousPath(path).c_str()) == 0;
    if (!ok) ::unlink(next.c_str());
    return ok;
}

bool restorePrevious(const std::string& path) {
    const std::string previous = previousPath(path);
    if (!isFile(previous)) return false;
    sqlite3* db = nullptr;
    const bool ok =
        sqlite3_open_v2(previous.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        checksOut(db);
    sqlite3_close_v2(db);
    // Never over a file: the damaged one was moved aside, and nothing else may be lost.
    return ok && port::renameNoReplace(previous, path);
}

} // namespace cw::store_generations
