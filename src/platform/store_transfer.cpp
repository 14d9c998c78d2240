// store_transfer.cpp — export and import of the settings file.
#include "platform/store_transfer.h"

#include "platform/port.h"
#include "platform/sqlite_store.h"
#include "platform/store_lock.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

namespace cw {

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The whole database at `from` copied into a new file `to`, synced; false with *why.
bool copyDatabase(const std::string& from, const std::string& to, std::string* why) {
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    bool ok = sqlite3_open_v2(from.c_str(), &src, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
              sqlite3_open_v2(to.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK &&
              sqlite3_exec(dst, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_backup* b = ok ? sqlite3_backup_init(dst, "main", src, "main") : nullptr;
    ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
    if (b) ok = sqlite3_backup_finish(b) == SQLITE_OK && ok;
    // The copy leaves no journal mode of its own behind: one plain file.
    if (ok)
        ok =
            sqlite3_exec(dst, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok && why)
        *why = dst ? sqlite3_errmsg(dst) : (src ? sqlite3_errmsg(src) : "out of memory");
    sqlite3_close_v2(src);
    sqlite3_close_v2(dst);
    if (!ok) ::unlink(to.c_str());
    return ok;
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Held for the whole transfer: a game starting meanwhile finds the store in use.
std::string lockOrWhy(const std::string& storePath, StoreLock::Result& taken) {
    taken = StoreLock::acquire(storePath);
    if (!taken.heldElsewhere) return {};
    return "the game is running on " + storePath +
           (taken.holderPid > 0 ? " (process " + std::to_string(taken.holderPid) + ")"
                                : std::string()) +
           "; close it first";
}

} // namespace

std::string exportStore(const std::string& storePath, const std::string& to) {
    const std::string head = "castaway: cannot export to " + to + ": ";
    if (exists(to)) return head + "a file is already there (nothing was written over)";
    StoreLock::Result taken;
    if (std::string busy = lockOrWhy(storePath, taken); !busy.empty()) return head + busy;
    if (std::string bad = checkStoreFile(storePath); !bad.empty())
        return head + "the settings file " + storePath + " " + bad;
    const std::string part = to + ".part";
    std::string why;
    if (exists(part)) return head + part + " is in the way";
    if (!copyDatabase(storePath, part, &why)) return head + why;
    if (std::string bad = checkStoreFile(part); !bad.empty()) {
        ::unlink(part.c_str());
        return head + "the copy " + bad;
    }
    if (!port::renameNoReplace(part, to)) {
        why = std::strerror(errno);
        ::unlink(part.c_str());
        return head + why;
    }
    return {};
}

std::string importStore(const std::string& from, const std::string& storePath) {
    const std::string head = "castaway: cannot import " + from + ": ";
    if (std::string bad = checkStoreFile(from); !bad.empty())
        return head + "it " + bad + "; the settings were left as they are";
    StoreLock::Result taken;
    if (std::string busy = lockOrWhy(storePath, taken); !busy.empty()) return head + busy;
    const std::string next = storePath + ".import-new";
    ::unlink(next.c_str()); // an import cut off the last time
    std::string why;
    if (!copyDatabase(from, next, &why)) return head + why + "; the settings were left as they are";
    if (std::string bad = checkStoreFile(next); !bad.empty()) {
        ::unlink(next.c_str());
        return head + "its copy " + bad + "; the settings were left as they are";
    }
    // Read whole and checked: now the old store steps aside, its log and its
    // last good copy with it (that copy is of the old store, not of this one).
    if (exists(storePath)) {
        const std::string aside = storePath + ".before-import-" + timestamp();
        if (!port::renameNoReplace(storePath, aside)) {
            why = std::strerror(errno);
            ::unlink(next.c_str());
            return head + "the settings file could not be moved aside (" + why + ")";
        }
        for (const char* side : {"-wal", "-shm", ".previous"})
            if (exists(storePath + side))
                (void)port::renameNoReplace(storePath + side, aside + side);
    }
    if (!port::renameNoReplace(next, storePath)) return head + std::strerror(errno);
    return {};
}

} // namespace cw
