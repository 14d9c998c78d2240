// sqlite_store.cpp — the SQLite settings file: opening, checking, committing.
//
//   defaultStorePath()      where the settings file lives
//   openStore()             opens the file, or explains why it could not
//   notAStoreFile()         what sits at a path named on the command line
//   SqliteStore::open()     open flow: check the file, move a bad one aside,
//                           read only what another program is using
//   SqliteStore::commit()   one transaction per frame / per durable save
//   commitDurableThen/pump  a durable save that completes once the flusher is done
//   keepGeneration          the last good copy beside the file after a durable
//                           commit; a damaged file gives way to it (store_generations.h)
//
// File layout (format version 1, application_id 'CAST'):
//   settings(key TEXT PRIMARY KEY, kind INTEGER, ival INTEGER, fval REAL)
//   kind 0: an int32 in ival.  kind 1: a float in fval; ival is NULL except for
//   NaN and -0.0, which an SQLite REAL cannot hold, where it keeps the raw bits.
#include "platform/sqlite_store.h"

#include "platform/host.h"
#include "platform/port.h"
#include "platform/store_generations.h"

#include <sqlite3.h>

#include <cassert>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cw {

namespace {
/// No file at all: "" or ":memory:", SQLite's own name for a database in memory
/// (nothing to lock, and nowhere beside it to keep a copy).
bool inMemory(const std::string& path) { return path.empty() || path == ":memory:"; }

namespace fs = std::filesystem;
using store_detail::ValueMap;

constexpr int32_t kApplicationId = 0x43415354; // "CAST"
constexpr int kFormatVersion = 1;
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
// Long enough to ride out another connection's short commit, short enough
// that a stuck lock costs a frame a hitch rather than a freeze.
constexpr int kBusyTimeoutMs = 100;

constexpr const char* kCreateSchema =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
    " ival INTEGER, fval REAL) WITHOUT ROWID";

// A float REAL cannot carry as itself: stored through its bits instead.
bool needsBits(float f) {
    return std::isnan(f) || (f == 0.0f && std::signbit(f));
}

bool sameValue(const Store::Value& a, const Store::Value& b) {
    if (a.index() != b.index()) return false;
    if (auto* ia = std::get_if<int32_t>(&a)) return *ia == std::get<int32_t>(b);
    return port::bitCast<uint32_t>(std::get<float>(a)) ==
           port::bitCast<uint32_t>(std::get<float>(b));
}

bool isDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Owns a connection used while deciding whether the file can be used.
struct Connection {
    sqlite3* db = nullptr;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { close(); }
    void close() {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }
    sqlite3* release() { return std::exchange(db, nullptr); }
};

// A one-shot statement for the open path; the hot path keeps its own.
struct Query {
    sqlite3_stmt* st = nullptr;
    int rc = SQLITE_OK;
    Query(sqlite3* db, const char* sql) { rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    ~Query() { sqlite3_finalize(st); }
    [[nodiscard]] bool ok() const { return rc == SQLITE_OK; }
    // SQLITE_ROW, SQLITE_DONE or an error code (kept in rc).
    int step() {
        const int r = sqlite3_step(st);
        if (r != SQLITE_ROW && r != SQLITE_DONE) rc = r;
        return r;
    }
    [[nodiscard]] std::string text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, col)))
                 : std::string();
    }
};

int execAll(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

enum class Verdict { Ok, Damaged, Unusable, Newer };

struct Inspection {
    Verdict verdict = Verdict::Ok;
    std::string reason;
    bool hasSchema = false;
    ValueMap values;
    int rc = SQLITE_OK; // the failing code, for Unusable
};

Inspection failed(sqlite3* db, int rc) {
    return {
        isDamageCode(rc) ? Verdict::Damaged : Verdict::Unusable, sqlite3_errmsg(db), false, {}, rc};
}

bool isLockCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// quick_check reports many lines ("*** in database main ***", "Page 2: ...");
// the player's message gets the first real one.
std::string firstProblem(const std::string& report) {
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty() && !line.starts_with("***")) return line;
    return "integrity check failed";
}

Inspection damaged(std::string reason) {
    return {Verdict::Damaged, std::move(reason), false, {}};
}

// Reads one row into `out`; false when the row is not something this game wrote.
bool readRow(Query& q, ValueMap& out) {
    if (sqlite3_column_type(q.st, 0) != SQLITE_TEXT) return false;
    if (sqlite3_column_type(q.st, 1) != SQLITE_INTEGER) return false;
    const int64_t kind = sqlite3_column_int64(q.st, 1);
    const int ivalType = sqlite3_column_type(q.st, 2);
    const int fvalType = sqlite3_column_type(q.st, 3);
    const int64_t ival = sqlite3_column_int64(q.st, 2);
    Store::Value v;
    if (kind == kKindInt) {
        if (ivalType != SQLITE_INTEGER || ival < INT32_MIN || ival > INT32_MAX) return false;
        v = static_cast<int32_t>(ival);
    } else if (kind == kKindFloat) {
        if (ivalType == SQLITE_INTEGER) {
            if (ival < 0 || ival > UINT32_MAX) return false;
            v = port::bitCast<float>(static_cast<uint32_t>(ival));
        } else if (ivalType == SQLITE_NULL &&
                   (fvalType == SQLITE_FLOAT || fvalType == SQLITE_INTEGER)) {
            v = static_cast<float>(sqlite3_column_double(q.st, 3));
        } else {
            return false;
        }
    } else {
        return false;
    }
    out[q.text(0)] = v;
    return true;
}

// Decides whether an open connection holds a settings file this game can use,
// loading its values when it does. Reads only.
Inspection inspect(sqlite3* db) {
    {
        Query q(db, "PRAGMA quick_check");
        if (!q.ok()) return failed(db, q.rc);
        if (q.step() != SQLITE_ROW) return failed(db, q.rc);
        const std::string report = q.text(0);
        if (report != "ok") return damaged(firstProblem(report));
    }
    int32_t appId = 0;
    int32_t version = 0;
    for (auto [sql, out] :
         {std::pair{"PRAGMA application_id", &appId}, std::pair{"PRAGMA user_version", &version}}) {
        Query q(db, sql);
        if (!q.ok() || q.step() != SQLITE_ROW) return failed(db, q.rc);
        *out = sqlite3_column_int(q.st, 0);
    }
    if (appId != 0 && appId != kApplicationId) return damaged("it belongs to another program");
    if (version > kFormatVersion) return {Verdict::Newer, {}, false, {}};

    int otherTables = 0;
    bool hasSettings = false;
    {
        Query q(db,
                "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
        if (!q.ok()) return failed(db, q.rc);
        int r;
        while ((r = q.step()) == SQLITE_ROW) {
            if (q.text(0) == "settings")
                hasSettings = true;
            else
                ++otherTables;
        }
        if (r != SQLITE_DONE) return failed(db, q.rc);
    }
    Inspection result;
    if (!hasSettings) {
        // An empty database (a crash right after creating it) is fine to fill in.
        if (otherTables > 0) return damaged("it has no settings table");
        return result;
    }
    {
        struct Column {
            const char* name;
            const char* type;
            int pk;
        };
        static constexpr Column kExpected[] = {{"key", "TEXT", 1},
                                               {"kind", "INTEGER", 0},
                                               {"ival", "INTEGER", 0},
                                               {"fval", "REAL", 0}};
        Query q(db, "PRAGMA table_info(settings)");
        if (!q.ok()) return failed(db, q.rc);
        size_t n = 0;
        int r;
        while ((r = q.step()) == SQLITE_ROW) {
            if (n >= std::size(kExpected) || q.text(1) != kExpected[n].name ||
                q.text(2) != kExpected[n].type || sqlite3_column_int(q.st, 5) != kExpected[n].pk)
                return damaged("its settings table has the wrong columns");
            ++n;
        }
        if (r != SQLITE_DONE) return failed(db, q.rc);
        if (n != std::size(kExpected)) return damaged("its settings table has the wrong columns");
    }
    {
        Query q(db, "SELECT key, kind, ival, fval FROM settings");
        if (!q.ok()) return failed(db, q.rc);
        int r;
        while ((r = q.step()) == SQLITE_ROW)
            if (!readRow(q, result.values))
                return damaged("it holds a value this game cannot read");
        if (r != SQLITE_DONE) return failed(db, q.rc);
    }
    result.hasSchema = true;
    return result;
}

// The journal, frame-commit durability and (for a new file) the schema.
int prepareForWriting(sqlite3* db, bool hasSchema, SqliteStore::Journal journal) {
    {
        Query q(db, journal == SqliteStore::Journal::Wal ? "PRAGMA journal_mode=WAL"
                                                         : "PRAGMA journal_mode=DELETE");
        if (!q.ok()) return q.rc;
        if (q.step() != SQLITE_ROW) return q.rc;
    }
    int rc = execAll(db, "PRAGMA synchronous=NORMAL");
    if (rc != SQLITE_OK || hasSchema) return rc;
    const std::string create = std::string("BEGIN IMMEDIATE; ") + kCreateSchema +
                               "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                               "; PRAGMA user_version=" + std::to_string(kFormatVersion) +
                               "; COMMIT";
    rc = execAll(db, create.c_str());
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) execAll(db, "ROLLBACK");
    return rc;
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves `path` to `path.<tag>-<time>` (with -2, -3... on a clash). Returns the
// new name, or nullopt with errno set.
std::optional<std::string> moveAside(const std::string& path, const char* tag) {
    const std::string base = path + "." + tag + "-" + timestamp();
    for (int n = 1; n < 100; ++n) {
        std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (port::renameNoReplace(path, target)) return target;
        if (errno != EEXIST && errno != ENOTEMPTY) return std::nullopt;
    }
    errno = EEXIST;
    return std::nullopt;
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The WAL log of a file belongs to that file: it must travel with it, or SQLite
// would replay it into, or write over it with, the fresh file taking its place.
bool moveSideFiles(const std::string& path, const std::string& aside) {
    bool ok = true;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string from = path + suffix;
        if (!exists(from)) continue;
        if (!port::renameNoReplace(from, aside + suffix) && std::strcmp(suffix, "-wal") == 0)
            ok = false;
    }
    return ok;
}

// file: URI for opening a file SQLite must treat as unchangeable.
std::string immutableUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?immutable=1";
}

// The message is one line whatever a path or SQLite error holds.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return s;
}

void logToStderr(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

std::string prefix(const std::string& path) {
    return "castaway: settings file " + path;
}
constexpr const char* kNotKept = "settings this session will not be kept";

// Why a save did not reach the disk, as the player reads it beside the notice.
constexpr const char* kWhyReadOnly = "the settings file is read-only";
constexpr const char* kWhyUnusable = "the settings file cannot be used";
constexpr const char* kWhyInUse = "another program is using the settings file";
constexpr const char* kWhyStorageRefused = "the browser did not take it into its storage";

std::string flushFailureWhy(const StoreFlusher& flusher) {
    std::string why = flusher.failureWhy();
    return why.empty() ? kWhyStorageRefused : why;
}

std::string whyCommitFailed(int rc) {
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return "the disk is full";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return kWhyInUse;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return "the settings file cannot be written";
    default:
        return "the settings file could not be written";
    }
}

std::string inUseBy(long pid) {
    return pid > 0 ? " is in use by another program (process " + std::to_string(pid) + ")"
                   : std::string(" is in use by another program");
}

// What a database's own header and schema say of whose it is: empty when it
// is not another program's, or when that cannot be read from `uri`.
std::string foreignSchema(const std::string& uri, bool& noTables) {
    noTables = false;
    Connection db;
    if (sqlite3_open_v2(uri.c_str(), &db.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK)
        return {};
    {
        Query q(db.db, "PRAGMA application_id");
        if (!q.ok() || q.step() != SQLITE_ROW) return {};
        const int32_t appId = sqlite3_column_int(q.st, 0);
        if (appId != 0 && appId != kApplicationId)
            return "is another program's database (it is marked as another program's)";
    }
    Query q(db.db,
            "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    if (!q.ok()) return {};
    int tables = 0;
    bool settings = false;
    int r;
    while ((r = q.step()) == SQLITE_ROW) {
        ++tables;
        settings = settings || q.text(0) == "settings";
    }
    if (r != SQLITE_DONE || settings) return {};
    noTables = tables == 0;
    return noTables ? std::string() : "is another program's database (it has no settings table)";
}

// Another program's database: it says it belongs to another program, or it
// has tables and none of them is ours. Judged without writing a byte of it:
// read as unchangeable, and where its tables may still be in its log (a
// program that has it open), from a copy of both in a folder of its own. A
// file that cannot be read this way is not judged here (a damaged settings
// file is moved aside when the store opens it).
std::string foreignDatabase(const std::string& path) {
    bool noTables = false;
    std::string foreign = foreignSchema(immutableUri(path), noTables);
    std::error_code ec;
    const auto logSize = fs::file_size(path + "-wal", ec);
    constexpr std::uintmax_t kMaxCopied = 64u << 20;
    if (!noTables || ec || logSize == 0 || logSize + fs::file_size(path, ec) > kMaxCopied)
        return foreign;
    std::string dir = (fs::temp_directory_path(ec) / "castaway-check-XXXXXX").string();
    if (ec || !mkdtemp(dir.data())) return foreign;
    const std::string copy = dir + "/copy.sqlite";
    if (fs::copy_file(path, copy, ec) && fs::copy_file(path + "-wal", copy + "-wal", ec))
        foreign = foreignSchema(copy, noTables);
    fs::remove_all(dir, ec);
    return foreign;
}

} // namespace

std::string defaultStorePath() {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        std::string homeDir = home ? home : "";
        if (homeDir.empty()) {
            struct passwd pw;
            struct passwd* found = nullptr;
            std::vector<char> buf(16384);
            if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
                found->pw_dir)
                homeDir = found->pw_dir;
        }
        if (homeDir.empty()) return {};
        base = fs::path(homeDir) / ".local" / "share";
    }
    return (base / "castaway" / "settings.sqlite").string();
}

std::string notAStoreFile(const std::string& path) {
    struct stat st;
    // Nothing there, or nothing reachable: the store itself says what it can do.
    if (stat(path.c_str(), &st) != 0) return {};
    if (S_ISDIR(st.st_mode)) return "is a directory";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device";
    if (S_ISFIFO(st.st_mode)) return "is a named pipe";
    if (S_ISSOCK(st.st_mode)) return "is a socket";
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
    // SQLite counts an empty file as an empty database, and the game leaves
    // one behind when it is stopped while creating its file.
    if (st.st_size == 0) return {};
    constexpr char kHeader[] = "SQLite format 3"; // and its terminating zero: 16 bytes
    char head[sizeof kHeader] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {}; // unreadable: opening it will say so, and leave it
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    if (got != static_cast<ssize_t>(sizeof head) || std::memcmp(head, kHeader, sizeof head) != 0)
        return "is not a settings file (it does not begin as an SQLite database)";
    return foreignDatabase(path);
}

StoreOpenResult openStore(const std::string& path) {
    auto opened = SqliteStore::open(path);
    if (opened.store->backing() == SqliteStore::Backing::File) opened.store->setFlusher(platformStoreFlusher());
    return {std::move(opened.store), std::move(opened.message)};
}

SqliteStore::SqliteStore(std::string path, Backing backing, sqlite3* db, ValueMap values)
    : path_(std::move(path)), backing_(backing), db_(db), values_(std::move(values)),
      log_(logToStderr) {}

SqliteStore::Journal SqliteStore::defaultJournal() {
    // The write-ahead log keeps its index in shared memory, which a browser's
    // file system does not have.
    return host::filesShareMemory() ? Journal::Wal : Journal::Rollback;
}

SqliteStore::OpenResult SqliteStore::open(const std::string& path, Journal journal) {
    // Taken before the file is even looked at: two copies of the game starting
    // together must not both move a damaged file aside or both create one.
    std::shared_ptr<StoreLock> lock;
    std::string inUse;
    if (!inMemory(path)) {
        std::error_code ec;
        const fs::path parent = fs::path(path).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec); // failing: reported below
        StoreLock::Result taken = StoreLock::acquire(path);
        if (taken.heldElsewhere) inUse = inUseBy(taken.holderPid);
        lock = std::move(taken.lock);
    }
    OpenResult r = inUse.empty() ? openChecked(path, journal) : openInUse(path, inUse);
    r.message = oneLine(std::move(r.message));
    if (r.store->backing_ == Backing::File) {
        // The file may be new (fresh, or in the place of a damaged one).
        if (lock) lock->holdStoreFile(path);
        r.store->lock_ = std::move(lock);
        return r;
    }
    // Nothing of this session reaches the file, so the lock goes with this
    // call: another copy of the game may take the file and keep its saves.
    if (r.store->notKeptWhy_.empty())
        r.store->notKeptWhy_ =
            r.store->backing_ == Backing::ReadOnlyFile ? kWhyReadOnly : kWhyUnusable;
    return r;
}

SqliteStore::OpenResult SqliteStore::openInUse(const std::string& path, const std::string& inUse) {
    // Another program commits to this file: moving it aside or writing to it
    // would lose what that program saves. Its last commit is read, if it can be.
    auto inMemory = [&](std::string message, ValueMap values, Backing backing) -> OpenResult {
        std::unique_ptr<SqliteStore> store(
            new SqliteStore(path, backing, nullptr, std::move(values)));
        store->notKeptWhy_ = kWhyInUse;
        return {std::move(store), std::move(message)};
    };
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        Connection ro;
        if (sqlite3_open_v2(path.c_str(), &ro.db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(ro.db, kBusyTimeoutMs);
            sqlite3_db_config(ro.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            Inspection ins = inspect(ro.db);
            if (ins.verdict == Verdict::Ok)
                return inMemory(
                    prefix(path) + inUse +
                        "; loaded its settings, but changes this session will not be kept",
                    std::move(ins.values), Backing::ReadOnlyFile);
        }
    }
    return inMemory(prefix(path) + inUse +
                        "; left it alone, started with empty settings, and changes this session "
                        "will not be kept",
                    {}, Backing::Memory);
}

SqliteStore::OpenResult SqliteStore::openChecked(const std::string& path, Journal journal) {
    auto inMemory = [&](std::string message, ValueMap values = {},
                        Backing backing = Backing::Memory) -> OpenResult {
        return {std::unique_ptr<SqliteStore>(
                    new SqliteStore(path, backing, nullptr, std::move(values))),
                std::move(message)};
    };
    // Takes over a connection that passed inspection and readies it for commits.
    // `movedNote` tells what was moved aside to make room for a fresh file.
    auto onFile = [&](Connection& conn, Inspection& ins,
                      const std::string& movedNote) -> OpenResult {
        sqlite3_db_config(conn.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        if (int rc = prepareForWriting(conn.db, ins.hasSchema, journal); rc != SQLITE_OK) {
            // Not sqlite3_errmsg(): the rollback after a failed step has reset
            // it to "not an error".
            std::string why = sqlite3_errstr(rc);
            conn.close();
            if (isLockCode(rc) && movedNote.empty())
                return openInUse(path, inUseBy(lockHolderOf(path)));
            if (!movedNote.empty())
                return inMemory(movedNote + ", but the new file cannot be written (" + why + "); " +
                                kNotKept);
            return inMemory(prefix(path) + " cannot be written (" + why +
                                "); loaded its settings, but changes this session will not be kept",
                            std::move(ins.values), Backing::ReadOnlyFile);
        }
        std::unique_ptr<SqliteStore> store(
            new SqliteStore(path, Backing::File, conn.release(), std::move(ins.values)));
        if (!store->prepareStatements()) {
            std::string why = sqlite3_errmsg(store->db_);
            store->finalizeAll();
            sqlite3_close_v2(std::exchange(store->db_, nullptr));
            store->backing_ = Backing::Memory;
            store->values_.clear();
            return {std::move(store), prefix(path) + " cannot be used (" + why + "); " + kNotKept};
        }
        return {std::move(store),
                movedNote.empty() ? std::string() : movedNote + " and started with empty settings"};
    };
    // A fresh file at `path`; `message` already tells what happened before.
    auto createFresh = [&](std::string message) -> OpenResult {
        if (exists(path + "-wal")) {
            // A log without its database: the new file would replay or overwrite it.
            if (!moveAside(path + "-wal", "orphaned")) {
                std::string why = std::strerror(errno);
                return inMemory(message.empty() ? prefix(path) + " has a leftover " + path +
                                                      "-wal that could not be moved aside (" + why +
                                                      "); " + kNotKept
                                                : message + ", but a leftover " + path +
                                                      "-wal could not be moved aside (" + why +
                                                      "); " + kNotKept);
            }
        }
        Connection conn;
        int rc = sqlite3_open_v2(path.c_str(), &conn.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        if (rc == SQLITE_OK) sqlite3_busy_timeout(conn.db, kBusyTimeoutMs);
        if (rc != SQLITE_OK || sqlite3_db_readonly(conn.db, "main") == 1) {
            std::string why = conn.db ? sqlite3_errmsg(conn.db) : sqlite3_errstr(rc);
            if (rc == SQLITE_OK) why = "it is read-only";
            if (!message.empty())
                return inMemory(message + ", but a new one could not be created (" + why + "); " +
                                kNotKept);
            return inMemory(prefix(path) + " cannot be created (" + why + "); " + kNotKept);
        }
        Inspection empty;
        return onFile(conn, empty, message);
    };
    // Something unusable sits at `path`: keep it under another name, start over
    // from the last good copy if there is one, else from nothing.
    auto replace = [&](const std::string& what) -> OpenResult {
        const std::string head = prefix(path) + " " + what;
        auto aside = moveAside(path, "damaged");
        if (!aside) {
            return inMemory(head + "; could not move it aside (" + std::strerror(errno) +
                            "), so left it untouched and " + kNotKept);
        }
        if (!moveSideFiles(path, *aside))
            return inMemory(head + "; moved it to " + *aside + ", but not its -wal log, so " +
                            kNotKept);
        if (std::optional<OpenResult> back =
                fromPreviousGeneration(path, journal, head + "; moved it to " + *aside))
            return std::move(*back);
        return createFresh(head + "; moved it to " + *aside);
    };

    if (path.empty())
        return inMemory(
            std::string("castaway: no place found for the settings file (no home folder); ") +
            kNotKept);

    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        fs::create_directories(parent, ec);
        if (ec)
            return inMemory(prefix(path) + " cannot be created (folder " + parent.string() + ": " +
                            ec.message() + "); " + kNotKept);
    }

    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return createFresh({});
        return inMemory(prefix(path) + " cannot be reached (" + std::strerror(errno) + "); " +
                        kNotKept);
    }
    if (S_ISDIR(st.st_mode)) return replace("is a directory, not a settings file");
    if (!S_ISREG(st.st_mode)) return replace("is not a regular file");

    Connection conn;
    int rc = sqlite3_open_v2(path.c_str(), &conn.db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = conn.db ? sqlite3_errmsg(conn.db) : sqlite3_errstr(rc);
        return inMemory(prefix(path) + " cannot be opened (" + why + "); left it untouched and " +
                        kNotKept);
    }
    sqlite3_busy_timeout(conn.db, kBusyTimeoutMs);
    // Until the file has passed inspection nothing may be written into it, not
    // even the checkpoint SQLite runs when the last connection closes.
    sqlite3_db_config(conn.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const bool readOnly = sqlite3_db_readonly(conn.db, "main") == 1;
    Inspection ins = inspect(conn.db);
    switch (ins.verdict) {
    case Verdict::Damaged:
        conn.close();
        return replace("is damaged (" + ins.reason + ")");
    case Verdict::Newer:
        return inMemory(prefix(path) +
                        " was written by a newer version of the game; left it untouched and " +
                        kNotKept);
    case Verdict::Unusable: {
        conn.close();
        // Held by a program that keeps it locked (exclusive mode): what the
        // file holds may be older than what that program has, so it is not read.
        if (isLockCode(ins.rc)) {
            OpenResult r = inMemory(prefix(path) + inUseBy(lockHolderOf(path)) +
                                    "; left it alone, started with empty settings, and changes "
                                    "this session will not be kept");
            r.store->notKeptWhy_ = kWhyInUse;
            return r;
        }
        // Typically a read-only file in a read-only folder, where SQLite cannot
        // create its WAL index: such a file can still be read as unchangeable.
        Connection ro;
        if (sqlite3_open_v2(immutableUri(path).c_str(), &ro.db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
            Inspection again = inspect(ro.db);
            if (again.verdict == Verdict::Ok)
                return inMemory(
                    prefix(path) +
                        (readOnly ? " is read-only" : " cannot be written (" + ins.reason + ")") +
                        "; loaded its settings, but changes this session will not be kept",
                    std::move(again.values), Backing::ReadOnlyFile);
        }
        return inMemory(prefix(path) + " cannot be read (" + ins.reason +
                        "); left it untouched and " + kNotKept);
    }
    case Verdict::Ok:
        break;
    }
    if (readOnly) {
        return inMemory(
            prefix(path) +
                " is read-only; loaded its settings, but changes this session will not be kept",
            std::move(ins.values), Backing::ReadOnlyFile);
    }
    return onFile(conn, ins, {});
}

bool SqliteStore::prepareStatements() {
    struct Slot {
        sqlite3_stmt** st;
        const char* sql;
    };
    const Slot slots[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_, "INSERT INTO settings(key, kind, ival, fval) VALUES(?1, ?2, ?3, ?4)"
                   " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ival = excluded.ival,"
                   " fval = excluded.fval"},
        {&deleteAll_, "DELETE FROM settings"},
        {&syncFull_, "PRAGMA synchronous=FULL"},
        {&syncNormal_, "PRAGMA synchronous=NORMAL"},
    };
    for (const Slot& s : slots)
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.st, nullptr) !=
            SQLITE_OK)
            return false;
    return true;
}

void SqliteStore::finalizeAll() {
    for (sqlite3_stmt** st :
         {&begin_, &commit_, &rollback_, &upsert_, &deleteAll_, &syncFull_, &syncNormal_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
}

SqliteStore::~SqliteStore() {
    if (db_) {
        commitFrame();
        keepGeneration(true); // the session's last save, whenever the copy before it was made
        finalizeAll();
        sqlite3_close_v2(db_);
    }
}

int32_t SqliteStore::getInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return 0;
}

float SqliteStore::getFloat(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return 0.0f;
}

void SqliteStore::set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Many systems rewrite the same value every frame; that is not a change.
        if (sameValue(it->second, value)) return;
        it->second = value;
    } else {
        it = values_.emplace(std::string(key), value).first;
    }
    if (backing_ == Backing::File) dirty_.insert(it->first);
}

void SqliteStore::setInt(std::string_view key, int32_t value) {
    set(key, value);
}
void SqliteStore::setFloat(std::string_view key, float value) {
    set(key, value);
}

void SqliteStore::clearAll() {
    values_.clear();
    dirty_.clear();
    if (backing_ == Backing::File) clearPending_ = true;
}

std::unordered_map<std::string, Store::Value> SqliteStore::snapshot() const {
    return {values_.begin(), values_.end()};
}

namespace {
// Steps a kept statement to completion and readies it for reuse.
int run(sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_reset(st);
    return rc;
}
} // namespace

int SqliteStore::writeTransaction() {
    int rc = run(begin_);
    if (rc != SQLITE_OK) return rc;
    if (clearPending_) rc = run(deleteAll_);
    for (auto k = dirty_.begin(); rc == SQLITE_OK && k != dirty_.end(); ++k) {
        auto it = values_.find(*k);
        assert(it != values_.end() &&
               "a dirty key must still be in memory (clearAll drops the dirty set)");
        sqlite3_bind_text(upsert_, 1, k->data(), static_cast<int>(k->size()), SQLITE_STATIC);
        if (auto* i = std::get_if<int32_t>(&it->second)) {
            sqlite3_bind_int(upsert_, 2, kKindInt);
            sqlite3_bind_int64(upsert_, 3, *i);
            sqlite3_bind_null(upsert_, 4);
        } else {
            const float f = std::get<float>(it->second);
            sqlite3_bind_int(upsert_, 2, kKindFloat);
            if (needsBits(f))
                sqlite3_bind_int64(upsert_, 3, port::bitCast<uint32_t>(f));
            else
                sqlite3_bind_null(upsert_, 3);
            if (std::isnan(f))
                sqlite3_bind_null(upsert_, 4);
            else
                sqlite3_bind_double(upsert_, 4, static_cast<double>(f));
        }
        rc = run(upsert_);
    }
    sqlite3_clear_bindings(upsert_);
    if (rc == SQLITE_OK) rc = run(commit_);
    return rc;
}

int SqliteStore::commit(bool durable) {
    if (backing_ != Backing::File) return durable ? SQLITE_READONLY : SQLITE_OK;
    const bool work = clearPending_ || !dirty_.empty();
    if (!work && !(durable && unsynced_)) return SQLITE_OK;

    int rc = durable ? run(syncFull_) : SQLITE_OK;
    if (rc == SQLITE_OK) {
        if (work) {
            rc = writeTransaction();
        } else {
            // Nothing new, but earlier frame commits may not have reached the
            // disk yet: a full checkpoint syncs them into the database file.
            rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
        }
    }
    const std::string why = rc == SQLITE_OK ? std::string() : sqlite3_errmsg(db_);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) (void)run(rollback_);
    if (durable) (void)run(syncNormal_);

    if (rc != SQLITE_OK) {
        if (!failing_ && log_) {
            log_(oneLine("castaway: could not save settings to " + path_ + " (" + why +
                         "); keeping " + std::to_string(pendingCount()) +
                         " unsaved change(s) in memory and retrying"));
        }
        failing_ = true;
        return rc;
    }
    failing_ = false;
    if (work) generationStale_ = true;
    dirty_.clear();
    clearPending_ = false;
    unsynced_ = !durable;
    if (work && !durable && flusher_) flusher_->changed();
    return SQLITE_OK;
}

void SqliteStore::commitFrame() {
    (void)commit(false);
    keepGeneration(false);
}

DurableResult SqliteStore::commitDurable() {
    if (backing_ != Backing::File) return {DurableResult::State::NotKept, notKeptWhy_};
    const int rc = commit(true);
    if (rc != SQLITE_OK) {
        // The changes stay pending and every frame's commit tries them again.
        return {DurableResult::State::WillRetry, whyCommitFailed(rc)};
    }
    generationDue_ = true;
    // Closing cannot wait for the flusher: it gets the file, and the commit is as
    // durable as this platform can make it before the program goes.
    if (flusher_) flusher_->flush([](bool) {});
    return {};
}

void SqliteStore::commitDurableThen(DurableDone done) {
    assert(done && "a durable commit needs someone to tell");
    if (backing_ != Backing::File || !flusher_) {
        done(commitDurable());
        return;
    }
    const int rc = commit(true);
    if (rc != SQLITE_OK) {
        done(DurableResult{DurableResult::State::WillRetry, whyCommitFailed(rc)});
        return;
    }
    generationDue_ = true;
    auto w = std::make_shared<Waiting>();
    w->done = std::move(done);
    waiting_.push_back(w);
    flusher_->flush([weak = std::weak_ptr<Waiting>(w), flusher = flusher_](bool flushed) {
        if (auto p = weak.lock()) {
            p->finished = true;
            // The file holds the save; only the write-out failed, and the next
            // durable commit writes it out again.
            if (!flushed) p->result = {DurableResult::State::WillRetry, flushFailureWhy(*flusher)};
        }
    });
}

void SqliteStore::pump() {
    // In order: a later save never reports before an earlier one.
    size_t n = 0;
    while (n < waiting_.size() && waiting_[n]->finished) ++n;
    if (n == 0) return;
    std::vector<std::shared_ptr<Waiting>> ready(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(n));
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(n));
    // A callback may save again, which appends to waiting_: it runs from the copy.
    for (const auto& w : ready) w->done(w->result);
}

} // namespace cw

namespace cw {

void SqliteStore::keepGeneration(bool now) {
    if (!generationDue_ || !generationStale_ || !db_) return;
    // A database in memory has no place beside it: its copy would land in the
    // working folder under SQLite's own name for memory.
    if (inMemory(path_)) return;
    // Made after the save was answered, so a save never waits for its copy; and
    // at most every few seconds, however often the game saves.
    constexpr auto kEvery = std::chrono::seconds(20);
    const auto at = std::chrono::steady_clock::now();
    if (!now && copiedOnce_ && at - lastCopy_ < kEvery) return;
    // A copy that failed leaves the older one in place; the next durable commit tries again.
    generationDue_ = false;
    if (!store_generations::keepPrevious(db_, path_)) return;
    generationStale_ = false;
    copiedOnce_ = true;
    lastCopy_ = at;
    if (flusher_) flusher_->changed();
}

std::optional<SqliteStore::OpenResult>
SqliteStore::fromPreviousGeneration(const std::string& path, Journal journal,
                                    const std::string& head) {
    if (!store_generations::restorePrevious(path)) return std::nullopt;
    OpenResult r = openChecked(path, journal);
    const std::string back = head + " and went back to the copy kept at the last save";
    r.message = r.message.empty() ? back : back + "; " + r.message;
    return r;
}

} // namespace cw

namespace cw {

std::optional<std::string> moveStoreAside(const std::string& path, const char* tag) {
    auto aside = moveAside(path, tag);
    if (aside) (void)moveSideFiles(path, *aside);
    return aside;
}

std::string checkStoreFile(const std::string& path) {
    if (std::string what = notAStoreFile(path); !what.empty()) return what;
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return std::string("cannot be read (") + std::strerror(errno) + ")";
    if (st.st_size == 0) return "is empty";
    // Unchangeable to SQLite: a file being checked gets no journal, no checkpoint, no write.
    Connection ro;
    if (sqlite3_open_v2(immutableUri(path).c_str(), &ro.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr) != SQLITE_OK)
        return "cannot be read (" + std::string(ro.db ? sqlite3_errmsg(ro.db) : "out of memory") +
               ")";
    Inspection ins = inspect(ro.db);
    switch (ins.verdict) {
    case Verdict::Ok:
        return ins.hasSchema ? std::string() : "holds no settings";
    case Verdict::Damaged:
        return "is damaged (" + ins.reason + ")";
    case Verdict::Newer:
        return "was written by a newer version of the game";
    case Verdict::Unusable:
        return "cannot be read (" + ins.reason + ")";
    }
    return "cannot be read";
}

} // namespace cw
