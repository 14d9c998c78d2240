// sqlite_store_test.cpp — the SQLite settings store.
//
//   SqliteStoreTest.*          values, frames, clearAll, hostile keys
//   SqliteStoreFailure.*       failed commits keep their changes and retry
//   SqliteStoreFlush.*         a platform flush step between commit and "durable"
//   SqliteStoreJournal.*       the rollback journal the browser uses
//   SqliteStoreBadFile.*       damaged / foreign / unreachable files at the path
//   SqliteStorePath.*          where the file lives by default
//
// A raw sqlite3 connection stands in for "what is on disk": it sees exactly
// what has been committed, independently of the store's memory.
#include "platform/sqlite_store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cw {
namespace {

namespace fs = std::filesystem;

// Store files are "settings.sqlite" unless a test names another.
struct TempDir : test::TempDir {
    // A constructor cannot use the ASSERT macros, so a missing folder is recorded as a failure and
    // the test runs on.
    TempDir() { EXPECT_TRUE(made()) << "no temporary folder"; }
    [[nodiscard]] std::string file(const std::string& name = "settings.sqlite") const {
        return test::TempDir::file(name);
    }
};

// Binary mode returns the exact bytes, which the "original unchanged" checks depend on. A file
// that cannot be opened reads as an empty string.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Opens a store that must come up without any message and backed by a real file. Tests often call
// it twice: once to write, and again after the first store is destroyed to see what the file
// really holds.
std::unique_ptr<SqliteStore> openClean(const std::string& path) {
    auto r = SqliteStore::open(path);
    EXPECT_EQ(r.message, "") << "opening " << path;
    EXPECT_EQ(r.store->backing(), SqliteStore::Backing::File);
    return std::move(r.store);
}

// An independent read-only connection to the same file.
struct Raw {
    sqlite3* db = nullptr;
    // Read-only by default, so looking at the file cannot change it. Tests that need to hold a
    // lock or edit rows pass read-write flags.
    explicit Raw(const std::string& path, int flags = SQLITE_OPEN_READONLY) {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, flags, nullptr), SQLITE_OK);
        // Waits up to a second for a lock held by another connection instead of failing at once
        // with "busy".
        sqlite3_busy_timeout(db, 1000);
    }
    ~Raw() { sqlite3_close_v2(db); }
    // The destructor closes the handle, so a copy would close it twice.
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    // Returns nullopt when there is no such row, which keeps "not in the file" apart from a stored
    // 0. The key is bound with its length, so it may contain NUL bytes, and SQLITE_STATIC is
    // enough because the statement is finalized before the caller's key can go away.
    std::optional<int64_t> ival(std::string_view key) const {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(
            sqlite3_prepare_v2(db, "SELECT ival FROM settings WHERE key = ?1", -1, &st, nullptr),
            SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        std::optional<int64_t> v;
        if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    }
    // Returns the first column of the first row, or -1 when the query gives no row.
    int64_t scalar(const char* sql) const {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        int64_t v = -1;
        if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    }
    int64_t rows() const { return scalar("SELECT count(*) FROM settings"); }
    // A failed ASSERT leaves only this method; the calling test is marked as failed but goes on.
    void exec(const char* sql) const {
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
    }
};

// Floats are compared by their bits because == calls 0.0 and -0.0 equal and a NaN unequal to
// itself.
uint32_t bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

// ---- values -----------------------------------------------------------------

TEST(SqliteStoreTest, IntsAndFloatsSurviveReopenBitForBit) {
    TempDir dir;
    const std::vector<std::pair<std::string, int32_t>> ints = {
        {"Zero", 0},
        {"One", 1},
        {"MinusOne", -1},
        {"Min", std::numeric_limits<int32_t>::min()},
        {"Max", std::numeric_limits<int32_t>::max()}};
    // The NaNs are the hard ones: SQLite turns a NaN bound as a REAL into NULL, so a plain REAL
    // column alone cannot bring them back. 0xffc01234 also carries a sign bit and low payload
    // bits, which a store that returned just any NaN would lose.
    const std::vector<std::pair<std::string, float>> floats = {
        {"Tenth", 0.1f},
        {"MinusTwo", -2.0f},
        {"Tiny", 1e-7f},
        {"NegZero", -0.0f},
        {"Denormal", std::numeric_limits<float>::denorm_min()},
        {"Largest", std::numeric_limits<float>::max()},
        {"Inf", std::numeric_limits<float>::infinity()},
        {"MinusInf", -std::numeric_limits<float>::infinity()},
        {"NaN", std::numeric_limits<float>::quiet_NaN()},
        {"NaNPayload", std::bit_cast<float>(0xffc01234u)}};
    {
        // The inner scope destroys this store before the next one opens, so the values below come
        // from the file and not from memory.
        auto store = openClean(dir.file());
        for (auto& [k, v] : ints)
            store->setInt(k, v);
        for (auto& [k, v] : floats)
            store->setFloat(k, v);
        store->commitFrame();
    }
    auto store = openClean(dir.file());
    for (auto& [k, v] : ints)
        EXPECT_EQ(store->getInt(k), v) << k;
    for (auto& [k, v] : floats)
        EXPECT_EQ(bits(store->getFloat(k)), bits(v)) << k;
    // The snapshot holds one entry per key, so an extra or a lost row would show in its size.
    EXPECT_EQ(store->snapshot().size(), ints.size() + floats.size());
    // Floats are kept as REAL so the file stays readable with ordinary tools.
    Raw raw(dir.file());
    EXPECT_EQ(raw.scalar("SELECT typeof(fval) = 'real' FROM settings WHERE key = 'Tenth'"), 1);
}

TEST(SqliteStoreTest, AbsentKeyAndOtherTypeReadZero) {
    TempDir dir;
    auto store = openClean(dir.file());
    store->setInt("Wood", 5);
    store->setFloat("Volume", 0.5f);
    EXPECT_EQ(store->getInt("Stone"), 0);
    EXPECT_EQ(bits(store->getFloat("Stone")), bits(0.0f));
    // Reading a key as the other type gives zero, not a conversion: the float 0.5 is not rounded
    // and the int 5 below does not become 5.0f.
    EXPECT_EQ(store->getInt("Volume"), 0);
    EXPECT_EQ(bits(store->getFloat("Wood")), bits(0.0f));
}

TEST(SqliteStoreTest, WriteIsReadAtOnceButReachesTheFileOnlyOnCommit) {
    TempDir dir;
    auto store = openClean(dir.file());
    Raw raw(dir.file());
    for (int32_t frame = 1; frame <= 5; ++frame) {
        store->setInt("Frame", frame);
        store->setInt("Echo", -frame);
        EXPECT_EQ(store->getInt("Frame"), frame);
        // The other connection should still see the previous frame: nothing at all in frame 1,
        // then 2 while frame 3 is being written.
        const std::optional<int64_t> before =
            frame == 1 ? std::nullopt : std::optional<int64_t>(frame - 1);
        EXPECT_EQ(raw.ival("Frame"), before) << "frame " << frame << " visible before its commit";
        store->commitFrame();
        EXPECT_EQ(raw.ival("Frame"), frame);
        EXPECT_EQ(raw.ival("Echo"), -frame);
        EXPECT_EQ(store->pendingCount(), 0u);
    }
}

TEST(SqliteStoreTest, RewritingTheSameValueIsNotAChange) {
    TempDir dir;
    auto store = openClean(dir.file());
    store->setInt("Wood", 3);
    store->setFloat("Zero", 0.0f);
    store->commitFrame();
    // Setting a value equal to the stored one must not make it pending, otherwise a game that
    // writes its state on each frame would write to the disk on each frame.
    store->setInt("Wood", 3);
    store->setFloat("Zero", 0.0f);
    EXPECT_EQ(store->pendingCount(), 0u);
    store->setFloat("Zero", -0.0f); // a different value, though it compares equal
    EXPECT_EQ(store->pendingCount(), 1u);
}

// SQLite calls this just before a commit completes. Returning 0 lets the commit go on; any other
// value would turn it into a rollback.
int countCommit(void* counter) {
    ++*static_cast<int*>(counter);
    return 0;
}

TEST(SqliteStoreTest, ClearAllIsCommittedAsOneTransaction) {
    TempDir dir;
    auto store = openClean(dir.file());
    for (int i = 0; i < 50; ++i)
        store->setInt("Key" + std::to_string(i), i);
    store->commitFrame();
    Raw raw(dir.file());
    ASSERT_EQ(raw.rows(), 50);

    int commits = 0;
    // The hook sits on the store's own connection, so it counts the store's real transactions. The
    // clear and the write after it must share one; with two, a crash in between could leave an
    // empty file.
    sqlite3_commit_hook(store->connection(), countCommit, &commits);
    store->clearAll();
    store->setInt("AfterClear", 1);
    // Memory follows the clear at once, while the file keeps its 50 rows until commitFrame.
    EXPECT_EQ(store->getInt("Key7"), 0);
    EXPECT_EQ(store->getInt("AfterClear"), 1);
    EXPECT_EQ(raw.rows(), 50) << "clearAll reached the file before the commit";
    store->commitFrame();
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(raw.rows(), 1);
    EXPECT_EQ(raw.ival("AfterClear"), 1);
}

TEST(SqliteStoreTest, DurableSaveIsCommittedAndReturnsTrue) {
    TempDir dir;
    auto store = openClean(dir.file());
    store->setInt("SaveNo", 1);
    store->commitFrame();
    EXPECT_TRUE(store->commitDurable()) << "nothing new, but the frame commit still needs syncing";
    // This time the durable commit has to write the pending change itself, with no frame commit
    // before it. The last call in this test has nothing left to write and must still report
    // success.
    store->setInt("SaveNo", 2);
    EXPECT_TRUE(store->commitDurable());
    EXPECT_EQ(store->pendingCount(), 0u);
    Raw raw(dir.file());
    EXPECT_EQ(raw.ival("SaveNo"), 2);
    EXPECT_TRUE(store->commitDurable());
}

TEST(SqliteStoreTest, AStoreInMemoryLeavesNoFileBehind) {
    // Saved and closed, a store in SQLite's memory must not keep its "last good
    // copy" in the working folder under the name ":memory:".
    TempDir dir;
    // The working folder belongs to the whole process, so it is remembered here and put back
    // before the temporary folder is removed.
    const fs::path was = fs::current_path();
    fs::current_path(dir.path);
    {
        // The store is closed while the working folder is still the temporary one, so a file
        // written on closing would land there and be caught by the check at the end.
        auto opened = SqliteStore::open(":memory:");
        ASSERT_EQ(opened.message, "");
        opened.store->setInt("SaveNo", 1);
        EXPECT_TRUE(opened.store->commitDurable());
        opened.store->commitFrame();
    }
    fs::current_path(was);
    EXPECT_TRUE(fs::is_empty(dir.path)) << "files left in the working folder";
}

// ---- the platform's flush step -------------------------------------------------

// A flusher whose flushes finish when the test says, like a browser's.
struct HeldFlusher final : StoreFlusher {
    int changes = 0;
    // Holds the completion callbacks in the order the flushes were asked for. finish(i, ok) runs
    // the i-th one and leaves it in place, so indexes stay the same; at() throws if that flush was
    // never requested.
    std::vector<std::function<void(bool)>> flushes;
    void changed() override { ++changes; }
    void flush(std::function<void(bool)> done) override { flushes.push_back(std::move(done)); }
    void finish(size_t i, bool ok) { flushes.at(i)(ok); }
};

TEST(SqliteStoreFlush, DurableSaveReportsOnlyAtThePumpAfterItsFlushInOrder) {
    TempDir dir;
    HeldFlusher flusher; // outlives the store: closing still tells it
    auto store = openClean(dir.file());
    store->setFlusher(&flusher);
    std::vector<std::string> told;
    store->setInt("SaveNo", 1);
    auto tell = [&](const char* who) {
        // Each report becomes one string: just the name when the save is on disk, otherwise the
        // name, " not yet: " and the reason. A successful save therefore also needs an empty
        // reason to match "second" below.
        return [&told, who](const DurableResult& r) { told.push_back(who + std::string(r.onDisk() ? "" : " not yet: ") + r.why); };
    };
    store->commitDurableThen(tell("first"));
    store->setInt("SaveNo", 2);
    store->commitDurableThen(tell("second"));
    ASSERT_EQ(flusher.flushes.size(), 2u);
    EXPECT_EQ(Raw(dir.file()).ival("SaveNo"), 2) << "the file itself is written at once";
    store->pump();
    EXPECT_TRUE(told.empty()) << "nothing is durable before its flush finished";

    // Finishes the flushes in reverse order, as asynchronous storage may. The second save is ready
    // first, yet its report has to wait behind the first one.
    flusher.finish(1, true);
    store->pump();
    EXPECT_TRUE(told.empty()) << "a later save waits for the earlier one";
    // The first flush fails, but this only settles that save's result: it is reported with a
    // reason, and the second save is still reported as on disk.
    flusher.finish(0, false);
    EXPECT_TRUE(told.empty()) << "callbacks wait for the pump, never run from the flusher";
    store->pump();
    EXPECT_EQ(told, (std::vector<std::string>{"first not yet: the browser did not take it into its storage", "second"}));
    store->pump();
    EXPECT_EQ(told.size(), 2u) << "each callback runs once";
    EXPECT_EQ(flusher.changes, 0) << "durable commits flush themselves";
}

TEST(SqliteStoreFlush, FrameCommitsThatWroteAskForAFlushAndClosingFlushes) {
    TempDir dir;
    HeldFlusher flusher; // outlives the store: closing still tells it
    auto store = openClean(dir.file());
    store->setFlusher(&flusher);
    // Nothing was set, so this commit writes nothing and the flusher must not be told of a change.
    store->commitFrame();
    EXPECT_EQ(flusher.changes, 0) << "an idle frame";
    store->setInt("Wood", 3);
    store->commitFrame();
    EXPECT_EQ(flusher.changes, 1);
    store->setInt("Wood", 3);
    store->commitFrame();
    EXPECT_EQ(flusher.changes, 1) << "the same value again is no change";
    store->clearAll();
    store->commitFrame();
    EXPECT_EQ(flusher.changes, 2);
    // This form returns its result directly and cannot wait for the flusher, which never finishes
    // here. The commit to the file decides the result, and the flush is only started.
    EXPECT_TRUE(store->commitDurable().onDisk()) << "closing";
    EXPECT_EQ(flusher.flushes.size(), 1u) << "closing cannot wait, but still flushes";
}

TEST(SqliteStoreFlush, FailedCommitReportsAtOnceAndAFlushOutlivingTheStoreIsHarmless) {
    TempDir dir;
    HeldFlusher flusher;
    {
        auto store = openClean(dir.file());
        store->setFlusher(&flusher);
        bool told = false;
        store->setInt("SaveNo", 1);
        store->commitDurableThen([&](const DurableResult&) { told = true; });
        ASSERT_EQ(flusher.flushes.size(), 1u);
        EXPECT_FALSE(told);
    } // the page goes away while the browser still writes
    // The flusher still holds the callback of a store that is already destroyed. Running it must
    // not touch that store, so the callback cannot rely on the store being alive.
    flusher.finish(0, true);

    auto store = openClean(dir.file());
    // The same flusher is used again, so its list still holds the one flush of the first store.
    // The final count of 1 shows that the failed commit asked for none.
    store->setFlusher(&flusher);
    store->setLogSink([](std::string_view) {});
    Raw writer(dir.file(), SQLITE_OPEN_READWRITE);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without any write, so the store's own
    // commit finds the file busy.
    writer.exec("BEGIN IMMEDIATE"); // another writer holds the file
    std::optional<DurableResult> result;
    store->setInt("SaveNo", 2);
    // No pump() follows. A failed commit has no flush to wait for, so the callback runs inside
    // this call, unlike the successful saves, which wait for the pump.
    store->commitDurableThen([&](const DurableResult& r) { result = r; });
    ASSERT_TRUE(result) << "a commit that failed says so at once, without a flush";
    EXPECT_EQ(result->state, DurableResult::State::WillRetry);
    EXPECT_EQ(result->why, "another program is using the settings file");
    writer.exec("ROLLBACK");
    EXPECT_EQ(flusher.flushes.size(), 1u);
}

// ---- the rollback journal ------------------------------------------------------

TEST(SqliteStoreJournal, RollbackJournalLeavesOnlyTheFileAndKeepsEverything) {
    TempDir dir;
    {
        auto r = SqliteStore::open(dir.file(), SqliteStore::Journal::Rollback);
        ASSERT_EQ(r.message, "");
        ASSERT_EQ(r.store->backing(), SqliteStore::Backing::File);
        r.store->setInt("Wood", 7);
        r.store->commitFrame();
        r.store->setFloat("PosX", -2.5f);
        EXPECT_TRUE(r.store->commitDurable());
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(r.store->connection(), "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "delete");
        sqlite3_finalize(st);
        // "-wal" and "-shm" belong to WAL mode and must never appear here; "-journal" exists only
        // during a transaction, so between commits the settings file stands alone.
        for (const char* extra : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(fs::exists(dir.file() + extra)) << extra << " while the store is open";
    }
    // A file that was in WAL mode before moves over, and back again natively.
    auto reopened = openClean(dir.file());
    EXPECT_EQ(reopened->getInt("Wood"), 7);
    EXPECT_EQ(reopened->getFloat("PosX"), -2.5f);
    // SQLite can leave WAL mode only when no other connection has the file open, so this store has
    // to go before the rollback one opens.
    reopened.reset();
    auto rollback = SqliteStore::open(dir.file(), SqliteStore::Journal::Rollback);
    ASSERT_EQ(rollback.message, "");
    EXPECT_EQ(rollback.store->getInt("Wood"), 7);
}

TEST(SqliteStoreTest, KeysAreDataNeverSql) {
    TempDir dir;
    // Quotes and semicolons would break SQL put together from strings. The key with a NUL is built
    // with its full length of 12, since a plain C string would end after "embedded". The empty key
    // is an ordinary key as well.
    const std::vector<std::string> keys = {
        "a'); DROP TABLE settings;--",
        "\"double\" and 'single' quotes",
        "x' OR '1'='1",
        "semi;colon; DELETE FROM settings",
        "",
        std::string("embedded\0nul", 12),
        "unicode: ключ 鍵 🔑",
        std::string(5000, 'k'),
    };
    {
        auto store = openClean(dir.file());
        // Each key gets its own nonzero value, so two mixed-up keys or a lost one, which reads 0,
        // cannot pass.
        for (size_t i = 0; i < keys.size(); ++i)
            store->setInt(keys[i], static_cast<int32_t>(i + 100));
        store->commitFrame();
    }
    auto store = openClean(dir.file());
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store->getInt(keys[i]), static_cast<int32_t>(i + 100)) << i;
    EXPECT_EQ(store->getInt("embedded"), 0) << "a key was cut at its NUL byte";
    Raw raw(dir.file());
    EXPECT_EQ(raw.rows(), static_cast<int64_t>(keys.size()));
    EXPECT_EQ(raw.ival(keys[0]), 100);
}

TEST(SqliteStoreTest, ClosingCommitsWhatTheLastFrameLeftPending) {
    TempDir dir;
    // The temporary store is destroyed at the end of this statement without any commit call, so
    // its destructor has to write the pending value.
    openClean(dir.file())->setInt("Wood", 9);
    EXPECT_EQ(openClean(dir.file())->getInt("Wood"), 9);
}

// ---- failed commits -----------------------------------------------------------

struct FailureCase {
    // Becomes the last part of the generated test name, where googletest accepts only letters,
    // digits and underscores.
    const char* name;
    // Makes the next commits fail; the returned action lets them succeed again.
    std::function<std::function<void()>(SqliteStore&, Raw& writer)> breakIt;
    const char* why; // what the player reads beside the notice
};

// Without this googletest would print the raw bytes of the struct when a case fails.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class SqliteStoreFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SqliteStoreFailure, ChangesAreKeptRetriedAndLoggedOncePerStreak) {
    TempDir dir;
    auto store = openClean(dir.file());
    std::vector<std::string> log;
    store->setLogSink([&](std::string_view line) { log.emplace_back(line); });
    store->setInt("Wood", 1);
    store->commitFrame();
    // Serves two purposes: one case uses it to lock the file, and the checks use it to read what
    // was really committed.
    Raw writer(dir.file(), SQLITE_OPEN_READWRITE);

    // A key large enough to need fresh pages, so a full disk really bites.
    const std::string bulky(20000, 'b');
    // Breaks the store and returns the action that repairs it, so each case keeps its own undo.
    auto mend = GetParam().breakIt(*store, writer);
    // Five frames fail in a row. Wood goes from 2 to 6 and the bulky key from 0 to 4, but only the
    // latest value per key is kept, so two changes are pending afterwards and not ten.
    for (int frame = 0; frame < 5; ++frame) {
        store->setInt("Wood", 2 + frame);
        store->setInt(bulky, frame);
        store->commitFrame();
    }
    // A durable save in the middle of the streak fails too, and must not add a second log line.
    const cw::DurableResult save = store->commitDurable();
    EXPECT_EQ(save.state, cw::DurableResult::State::WillRetry) << "the frames go on retrying";
    EXPECT_EQ(save.why, GetParam().why);
    ASSERT_EQ(log.size(), 1u) << "one line per failure streak, not one per frame";
    EXPECT_NE(log[0].find(dir.file()), std::string::npos) << log[0];
    EXPECT_EQ(store->pendingCount(), 2u);
    EXPECT_EQ(store->getInt("Wood"), 6);
    EXPECT_EQ(writer.ival("Wood"), 1) << "the last good commit must survive";

    mend();
    // One ordinary frame commit, with nothing set again, must deliver everything held back since
    // the failure began.
    store->commitFrame();
    EXPECT_EQ(store->pendingCount(), 0u);
    EXPECT_EQ(writer.ival("Wood"), 6);
    EXPECT_EQ(writer.ival(bulky), 4);

    auto mendAgain = GetParam().breakIt(*store, writer);
    store->setInt("Wood", 7);
    // A new large key, because it needs fresh pages again; overwriting the first one could fit
    // into pages the file already has.
    store->setInt(bulky + "2", 1);
    store->commitFrame();
    store->commitFrame();
    EXPECT_EQ(log.size(), 2u) << "a new streak after a success is worth a new line";
    mendAgain();
    EXPECT_TRUE(store->commitDurable());
    store.reset();
    EXPECT_EQ(openClean(dir.file())->getInt("Wood"), 7);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteStoreFailure,
    ::testing::Values(FailureCase{"DiskFull",
                                  [](SqliteStore& store, Raw&) -> std::function<void()> {
                                      // The file may not grow: what a full disk looks like to
                                      // SQLite.
                                      sqlite3* db = store.connection();
                                      // SQLite never lowers this limit below the file's present
                                      // size, so asking for 1 page stops the file at its current
                                      // length and any growth fails as "full".
                                      sqlite3_exec(db, "PRAGMA max_page_count = 1", nullptr,
                                                   nullptr, nullptr);
                                      // Captures the bare handle, which the store still owns, so
                                      // the action must run while that store is open.
                                      return [db] {
                                          sqlite3_exec(db, "PRAGMA max_page_count = 1000000",
                                                       nullptr, nullptr, nullptr);
                                      };
                                  },
                                  "the disk is full"},
                      FailureCase{"LockedByAnotherWriter",
                                  [](SqliteStore&, Raw& writer) -> std::function<void()> {
                                      // The lock stays until the returned action rolls back. That
                                      // action refers to the caller's writer, which therefore has
                                      // to live longer than the action.
                                      writer.exec("BEGIN IMMEDIATE");
                                      return [&writer] { writer.exec("ROLLBACK"); };
                                  },
                                  "another program is using the settings file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteStoreTest, ClearAllThatFailsHalfwayLeavesTheFileAsItWas) {
    TempDir dir;
    auto store = openClean(dir.file());
    store->setLogSink([](std::string_view) {});
    for (int i = 0; i < 50; ++i)
        store->setInt("Key" + std::to_string(i), i);
    store->commitFrame();
    Raw raw(dir.file());

    sqlite3* db = store->connection();
    sqlite3_exec(db, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
    store->clearAll();
    store->setInt(std::string(50000, 'x'), 1); // the DELETE fits, this insert does not
    // The DELETE and the insert belong to one transaction. When the insert fails the DELETE has to
    // be undone with it, so the other connection still counts 50 rows.
    store->commitFrame();
    EXPECT_EQ(raw.rows(), 50) << "the DELETE was committed without the rest of its frame";
    // Memory keeps the cleared state although the file still has the old rows; the game must not
    // see deleted keys return.
    EXPECT_EQ(store->getInt("Key3"), 0);

    sqlite3_exec(db, "PRAGMA max_page_count = 1000000", nullptr, nullptr, nullptr);
    // The retry has to repeat the clear as well as the insert. If only the insert were kept, 51
    // rows would be left instead of 1.
    store->commitFrame();
    EXPECT_EQ(raw.rows(), 1);
}

// ---- bad files at the path ------------------------------------------------------

// Runs file access as an ordinary user while alive: as root, permission bits
// alone would not make anything read-only.
class AsOrdinaryUser {
  public:
    AsOrdinaryUser() {
        // An ordinary user is already bound by permission bits, so nothing needs to change and the
        // destructor does nothing either.
        if (geteuid() != 0) return;
        setfsgid(65534);
        // Only the ids Linux uses for file access change. Leaving 0 here also drops root's right
        // to ignore permission bits, while the effective user stays root, so the destructor can
        // switch back.
        setfsuid(65534);
        active_ = true;
    }
    ~AsOrdinaryUser() {
        if (!active_) return;
        setfsuid(0);
        setfsgid(0);
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

  private:
    bool active_ = false;
};

// A real settings file with enough rows to span several pages.
void writeGoodFile(const std::string& path) {
    // There is no commit call: the destructor writes all rows when this function returns, so
    // callers get a closed, complete file. Volume = 7 is the value the read-only cases look for
    // later.
    auto store = openClean(path);
    for (int i = 0; i < 1000; ++i)
        store->setInt("Key" + std::to_string(i), i);
    store->setInt("Volume", 7);
}

// Creates the file when it is missing and otherwise runs the SQL on what is there. The cases use
// it both to build foreign databases and to spoil one detail of a good file.
void makeSqliteFile(const std::string& path, const char* sql) {
    Raw raw(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    raw.exec(sql);
}

enum class Expect {
    MovedAside, // the thing at the path is renamed, a fresh file takes its place
    LeftAlone,  // the file stays where it is, unchanged; nothing is kept
    ReadOnly,   // the file stays where it is and its values are loaded
};

struct BadFileCase {
    const char* name;
    // Puts the bad thing in place; `path` is the settings file to open.
    std::function<void(const TempDir&, const std::string& path)> make;
    Expect expect;
    // Set for cases that rest on permission bits, which root would pass straight through.
    bool asOrdinaryUser = false;
    // Relative to the temporary folder. It differs from the watched path when the obstacle is not
    // the settings file itself, as with "blocker/settings.sqlite", where the file "blocker" must
    // stay untouched.
    const char* openAt = "settings.sqlite";
    const char* watch = "settings.sqlite"; // what must be kept, moved or untouched
};

void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << c.name;
}

class SqliteStoreBadFile : public ::testing::TestWithParam<BadFileCase> {};

// Everything that sits at the path or under it, by relative name, for
// checking that nothing was changed or lost.
std::map<std::string, std::string> contentsOf(const std::string& path) {
    // Stays empty when nothing is at the path, which the test uses to notice a case that failed to
    // set anything up.
    std::map<std::string, std::string> out;
    if (fs::is_regular_file(path))
        out[""] = readBytes(path);
    else if (fs::is_directory(path))
        for (auto& e : fs::recursive_directory_iterator(path))
            out[fs::relative(e.path(), path).string()] =
                e.is_regular_file() ? readBytes(e.path()) : "<dir>";
    return out;
}

std::vector<std::string> movedAside(const TempDir& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir.path)) {
        // The "-wal" and "-shm" companions may move along with a damaged file. They are skipped so
        // that the result counts originals, not their side files.
        const std::string name = e.path().filename().string();
        if (name.starts_with("settings.sqlite.damaged-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm"))
            out.push_back(e.path().string());
    }
    return out;
}

TEST_P(SqliteStoreBadFile, OneMessageOriginalKeptStoreUsable) {
    const BadFileCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file(c.openAt);
    const std::string watched = dir.file(c.watch);
    c.make(dir, path);
    // Taken before the store opens, since opening may already rename or replace the file.
    const auto before = contentsOf(watched);
    ASSERT_FALSE(before.empty()) << "the case made nothing at the path";

    SqliteStore::OpenResult r;
    if (c.asOrdinaryUser) {
        // Only the opening runs with reduced rights. The object ends with this block, so the
        // checks below can read files that were closed to the ordinary user.
        AsOrdinaryUser user;
        r = SqliteStore::open(path);
    } else {
        r = SqliteStore::open(path);
    }
    ASSERT_NE(r.store, nullptr);
    // The player gets one line with the program's prefix and the full path, whatever went wrong.
    EXPECT_NE(r.message.find(path), std::string::npos) << r.message;
    EXPECT_EQ(r.message.find('\n'), std::string::npos) << r.message;
    EXPECT_TRUE(r.message.starts_with("castaway: ")) << r.message;

    // Whatever was at the path, the store has to work for this run, if need be in memory alone.
    r.store->setInt("Fresh", 42);
    EXPECT_EQ(r.store->getInt("Fresh"), 42);

    switch (c.expect) {
    case Expect::MovedAside: {
        const auto aside = movedAside(dir);
        ASSERT_EQ(aside.size(), 1u);
        // Compares the content under the new name with the earlier picture, folders included, so
        // the move must not alter or drop anything.
        EXPECT_EQ(contentsOf(aside[0]), before) << "the moved file is not the original";
        EXPECT_NE(r.message.find(aside[0]), std::string::npos) << r.message;
        EXPECT_EQ(r.store->backing(), SqliteStore::Backing::File);
        EXPECT_EQ(r.store->getInt("Volume"), 0);
        EXPECT_TRUE(r.store->commitDurable());
        // Closes the store first, so the value below is read from the new file. openClean also
        // insists that the second opening has nothing left to report.
        r.store.reset();
        EXPECT_EQ(openClean(path)->getInt("Fresh"), 42) << "the fresh file does not keep settings";
        break;
    }
    case Expect::LeftAlone:
    case Expect::ReadOnly: {
        EXPECT_NE(r.message.find("will not be kept"), std::string::npos) << r.message;
        // The read-only cases load the old values, so Volume is 7. For a file left alone without
        // being loaded it reads 0, like any absent key.
        EXPECT_EQ(r.store->getInt("Volume"), c.expect == Expect::ReadOnly ? 7 : 0);
        EXPECT_NE(r.store->backing(), SqliteStore::Backing::File);
        const cw::DurableResult save = r.store->commitDurable();
        EXPECT_EQ(save.state, cw::DurableResult::State::NotKept)
            << "a save that cannot be kept must not promise a retry";
        EXPECT_FALSE(save.why.empty());
        // Closing normally commits what is pending. The comparison comes after it, so a write on
        // closing would be caught too.
        r.store.reset();
        EXPECT_EQ(contentsOf(watched), before) << "the original was changed";
        EXPECT_TRUE(movedAside(dir).empty());
        break;
    }
    }
}

// Each entry gives a name, the action that sets up the damage and the expected outcome; the fields
// left out keep their defaults, which means the test's own user and "settings.sqlite".
const BadFileCase kBadFiles[] = {
    {"TruncatedDatabase",
     [](const TempDir&, const std::string& p) {
         writeGoodFile(p);
         // The start of the file stays good, so the header looks right and only the missing second
         // half gives the damage away.
         fs::resize_file(p, fs::file_size(p) / 2);
     },
     Expect::MovedAside},
    {"TruncatedToHeaderFragment",
     [](const TempDir&, const std::string& p) {
         writeGoodFile(p);
         // Shorter than SQLite's 100-byte header, so not even the header can be read in full.
         fs::resize_file(p, 60);
     },
     Expect::MovedAside},
    {"ZeroedPage",
     [](const TempDir&, const std::string& p) {
         writeGoodFile(p);
         std::string bytes = readBytes(p);
         // Makes sure that the range zeroed next lies inside the file. On failure it leaves only
         // this lambda.
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Clears bytes 4096 to 12287, the second and third page at SQLite's default page size.
         // The header page stays intact, so a check of the header alone would accept this file.
         std::fill(bytes.begin() + 4096, bytes.begin() + 3 * 4096, '\0');
         writeBytes(p, bytes);
     },
     Expect::MovedAside},
    {"ZeroedHeader",
     [](const TempDir&, const std::string& p) {
         writeGoodFile(p);
         std::string bytes = readBytes(p);
         // Clears just the 100 header bytes and leaves the rows behind them alone, so the file no
         // longer identifies itself as a database.
         std::fill(bytes.begin(), bytes.begin() + 100, '\0');
         writeBytes(p, bytes);
     },
     Expect::MovedAside},
    {"RandomBytes",
     [](const TempDir&, const std::string& p) {
         // The fixed seed makes the same "random" file on each run.
         std::mt19937 rng(1234);
         std::string bytes(8192, '\0');
         for (char& b : bytes)
             b = static_cast<char>(rng());
         writeBytes(p, bytes);
     },
     Expect::MovedAside},
    {"TextFile",
     [](const TempDir&, const std::string& p) { writeBytes(p, "volume=7\nmusic=on\n"); },
     Expect::MovedAside},
    {"AnotherProgramsDatabase",
     [](const TempDir&, const std::string& p) {
         // A healthy database, but not a settings file. Adding a settings table to it would mix
         // two programs' data, so it has to be moved aside whole.
         makeSqliteFile(p, "CREATE TABLE inventory(item TEXT, count INTEGER);"
                           "INSERT INTO inventory VALUES('rope', 2)");
     },
     Expect::MovedAside},
    {"WrongColumns",
     [](const TempDir&, const std::string& p) {
         // The table has the expected name but other columns, so checking only that "settings"
         // exists is not enough.
         makeSqliteFile(p, "CREATE TABLE settings(key TEXT PRIMARY KEY, value BLOB)");
     },
     Expect::MovedAside},
    {"UnreadableValue",
     [](const TempDir&, const std::string& p) {
         writeGoodFile(p);
         // A single row of 1001 gets a kind the store cannot read. The whole file is then treated
         // as damaged and moved aside, rather than loaded without that row.
         makeSqliteFile(p, "UPDATE settings SET kind = 9 WHERE key = 'Key5'");
     },
     Expect::MovedAside},
    {"DirectoryAtThePath",
     [](const TempDir&, const std::string& p) {
         fs::create_directory(p);
         // Something inside the folder lets the test see that the move keeps its contents.
         writeBytes(p + "/notes.txt", "keep me");
     },
     Expect::MovedAside},
    {"DamagedInReadOnlyFolder",
     [](const TempDir& d, const std::string& p) {
         writeBytes(p, "not a database at all");
         fs::permissions(p, fs::perms(0444));
         // Renaming needs write permission on the folder, so this damaged file cannot be moved
         // aside and has to stay as it is.
         fs::permissions(d.path, fs::perms(0555));
     },
     Expect::LeftAlone, true},
    {"NewerFormat",
     [](const TempDir&, const std::string& p) {
         writeGoodFile(p);
         // A higher version is not damage. The rows are still good, so moving the file would take
         // settings from the program that wrote it; it is neither loaded nor changed.
         makeSqliteFile(p, "PRAGMA user_version = 99");
     },
     Expect::LeftAlone},
    {"ParentIsAFile",
     [](const TempDir& d, const std::string&) { writeBytes(d.file("blocker"), "in the way"); },
     Expect::LeftAlone, false, "blocker/settings.sqlite", "blocker"},
    {"UnreadableFile",
     [](const TempDir& d, const std::string& p) {
         writeGoodFile(p);
         // The folder is made writable for everyone, so moving the file would be possible. It
         // still has to stay, because a file that cannot be read is not known to be damaged.
         fs::permissions(p, fs::perms::none);
         fs::permissions(d.path, fs::perms(0777));
     },
     Expect::LeftAlone, true},
    {"ReadOnlyFile",
     [](const TempDir& d, const std::string& p) {
         writeGoodFile(p);
         // Readable but not writable, in a folder where side files can be created: the values load
         // and later changes live only for this run.
         fs::permissions(p, fs::perms(0444));
         fs::permissions(d.path, fs::perms(0777));
     },
     Expect::ReadOnly, true},
    {"ReadOnlyFileInReadOnlyFolder",
     [](const TempDir& d, const std::string& p) {
         writeGoodFile(p);
         fs::permissions(p, fs::perms(0444));
         // Harder than the case before: the file was written in WAL mode, and here SQLite cannot
         // create the "-wal" and "-shm" files beside it. The values still have to load.
         fs::permissions(d.path, fs::perms(0555));
     },
     Expect::ReadOnly, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SqliteStoreBadFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// The WAL log beside a file holds part of that file; left behind, SQLite would
// replay it into, or write over it with, the fresh file.
TEST(SqliteStoreBadFileLog, DamagedFileTakesItsLogAlong) {
    TempDir dir;
    const std::string path = dir.file();
    writeBytes(path, "not a database");
    writeBytes(path + "-wal", "its log");
    auto r = SqliteStore::open(path);
    const auto aside = movedAside(dir);
    ASSERT_EQ(aside.size(), 1u) << r.message;
    // The log must take the same new name as its database plus "-wal", because that is where
    // SQLite looks for it if the set-aside file is ever opened.
    EXPECT_EQ(readBytes(aside[0] + "-wal"), "its log");
    EXPECT_EQ(r.store->backing(), SqliteStore::Backing::File);
    r.store->setInt("Wood", 1);
    EXPECT_TRUE(r.store->commitDurable());
}

TEST(SqliteStoreBadFileLog, LogWithoutItsFileIsMovedAsideNotReplayed) {
    TempDir dir;
    const std::string path = dir.file();
    {
        // A real log of committed frames whose database then went missing.
        auto store = openClean(path);
        store->setInt("Old", 1);
        // Puts the frame into the log. The copy has to be taken while the store is open, since
        // closing the last connection moves the log into the database and deletes it.
        store->commitFrame();
        fs::copy_file(path + "-wal", dir.file("saved-wal"));
    }
    fs::remove(path);
    // Puts the log back under its own name beside a database that no longer exists.
    fs::rename(dir.file("saved-wal"), path + "-wal");
    const std::string log = readBytes(path + "-wal");

    // openClean accepts no message, so a leftover log is dealt with silently, unlike a damaged
    // file. Reading 0 for "Old" then shows that the log was not replayed into the new database.
    auto store = openClean(path);
    EXPECT_EQ(store->getInt("Old"), 0);
    bool found = false;
    for (auto& e : fs::directory_iterator(dir.path))
        if (e.path().filename().string().starts_with("settings.sqlite-wal.orphaned-"))
            found = readBytes(e.path()) == log;
    EXPECT_TRUE(found) << "the orphaned log was not kept";
}

// ---- where the file lives ---------------------------------------------------------

class ScopedEnv {
  public:
    // A null value removes the variable for the lifetime of the object. Only the pointer to the
    // name is kept, so the name must outlive the object; the tests pass literals.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string because the setenv or unsetenv below may invalidate the pointer
        // that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    // Empty optional means the variable was not set. That differs from set but empty, and the
    // destructor restores each as it was.
    std::optional<std::string> old_;
};

TEST(SqliteStorePath, DefaultFollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // XDG_DATA_HOME counts only when it is an absolute path; unset, empty and relative values all
    // fall back to HOME. A trailing slash must not give a double one in the result.
    const Case cases[] = {
        {"/data/x", "/home/u", "/data/x/castaway/settings.sqlite"},
        {"/data/x/", "/home/u", "/data/x/castaway/settings.sqlite"},
        {nullptr, "/home/u", "/home/u/.local/share/castaway/settings.sqlite"},
        {"", "/home/u", "/home/u/.local/share/castaway/settings.sqlite"},
        {"relative/dir", "/home/u", "/home/u/.local/share/castaway/settings.sqlite"},
    };
    for (const Case& c : cases) {
        // Both variables are restored at the end of each round, so no case sees the values of the
        // one before.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(defaultStorePath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(SqliteStorePath, MissingFoldersAreCreated) {
    TempDir dir;
    // The temporary string lives only until this statement ends. That is enough, because setenv
    // makes its own copy of the value.
    ScopedEnv xdg("XDG_DATA_HOME", (dir.path + "/deep/data").c_str());
    const std::string path = defaultStorePath();
    {
        // Three folders on the way, "deep", "data" and "castaway", do not exist yet, and having to
        // create them is not worth a message.
        auto r = openStore(path);
        EXPECT_EQ(r.message, "");
        r.store->setInt("Wood", 3);
        r.store->commitFrame();
    }
    EXPECT_TRUE(fs::is_regular_file(path));
    // The first store is closed by now, so a second opening finds the value in the file inside the
    // new folders.
    EXPECT_EQ(openStore(path).store->getInt("Wood"), 3);
}

} // namespace
} // namespace cw
