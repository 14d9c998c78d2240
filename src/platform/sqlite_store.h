// sqlite_store.h — the settings store kept in an SQLite file.
//
//   SqliteStore            Store backed by one SQLite database
//   SqliteStore::Backing   where writes end up (the file, or memory only)
//   SqliteStore::Journal   how a commit stays atomic: WAL, or a rollback journal
//                          where the file system has no shared memory (a browser)
//   SqliteStore::open()    the same as openStore(), typed for callers that
//                          need the SQLite-specific extras (tests, tools)
//   checkStoreFile()       whether a file is a whole settings file of this game,
//                          read only (a save brought in from elsewhere)
//
// While a store commits to its file it holds the file's in-use lock
// (store_lock.h): a second program on the same file is told so, reads what it
// can, and keeps its own changes in memory.
//
// Reads never touch the file: every value lives in memory from the moment the
// store opens. A write changes memory and marks its key dirty; commitFrame()
// writes the frame's dirty keys in one transaction, so a crash leaves either
// the whole frame or none of it. A failed commit keeps the dirty keys and is
// retried by the next one. Single-threaded, like the frame loop that owns it.
//
// With a flusher set, a durable commit is complete only once the flusher says
// the file reached persistent storage; its callback waits for the next pump().
#pragma once

#include "platform/store.h"
#include "platform/store_lock.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace cw {

namespace store_detail {
// Lets the maps be searched with a string_view without building a string.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
        return std::hash<std::string_view>{}(s);
    }
};
using ValueMap = std::unordered_map<std::string, Store::Value, KeyHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;
} // namespace store_detail

class SqliteStore final : public Store {
  public:
    enum class Backing {
        File,         ///< reads from and commits to the file
        ReadOnlyFile, ///< values were loaded from the file; changes stay in memory
        Memory,       ///< the file could not be used at all; memory only
    };

    enum class Journal {
        Wal,      ///< readers never wait for the writer; needs a shared-memory index file
        Rollback, ///< a journal file deleted at each commit; plain files only
    };
    /// WAL natively; a rollback journal in the browser, whose file system cannot share memory.
    [[nodiscard]] static Journal defaultJournal();

    struct OpenResult {
        std::unique_ptr<SqliteStore> store;
        std::string message; ///< empty when the file opened cleanly
    };

    /// See openStore(): never throws, never deletes or overwrites a file.
    [[nodiscard]] static OpenResult open(const std::string& path, Journal journal = defaultJournal());

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    [[nodiscard]] int32_t getInt(std::string_view key) const override;
    [[nodiscard]] float getFloat(std::string_view key) const override;
    void setInt(std::string_view key, int32_t value) override;
    void setFloat(std::string_view key, float value) override;
    void clearAll() override;
    void commitFrame() override;
    [[nodiscard]] DurableResult commitDurable() override;
    void commitDurableThen(DurableDone done) override;
    void pump() override;
    void setFlusher(StoreFlusher* flusher) override { flusher_ = flusher; }
    [[nodiscard]] std::unordered_map<std::string, Value> snapshot() const override;

    [[nodiscard]] Backing backing() const { return backing_; }
    [[nodiscard]] const std::string& path() const { return path_; }
    /// Keys changed since the last successful commit (plus one for a pending clear).
    [[nodiscard]] std::size_t pendingCount() const {
        return dirty_.size() + (clearPending_ ? 1 : 0);
    }

    /// Where the one-line commit-failure notices go; stderr by default.
    using LogSink = std::function<void(std::string_view line)>;
    void setLogSink(LogSink sink) { log_ = std::move(sink); }

    /// The open connection (nullptr unless backing() is File). For tests and
    /// developer tools that need to look under the hood; the game never does.
    [[nodiscard]] sqlite3* connection() const { return db_; }

  private:
    using ValueMap = store_detail::ValueMap;
    using KeySet = store_detail::KeySet;

    SqliteStore(std::string path, Backing backing, sqlite3* db, ValueMap values);
    [[nodiscard]] static OpenResult openChecked(const std::string& path, Journal journal);
    /// The file is another program's: read its last commit if possible, write nothing.
    [[nodiscard]] static OpenResult openInUse(const std::string& path, const std::string& inUse);
    [[nodiscard]] bool prepareStatements();
    /// After a durable commit: the last good copy beside the file (store_generations.h).
    void keepGeneration();
    /// A damaged file was moved aside (`head` says so): the store opened from the
    /// copy kept at the last save, or nullopt when there is none that checks out.
    [[nodiscard]] static std::optional<OpenResult> fromPreviousGeneration(const std::string& path,
                                                                        Journal journal,
                                                                        const std::string& head);
    void set(std::string_view key, Value value);
    [[nodiscard]] int writeTransaction();
    /// SQLITE_OK, or the code of the failure (the changes stay pending).
    [[nodiscard]] int commit(bool durable);
    void finalizeAll();

    std::string path_;
    Backing backing_;
    sqlite3* db_ = nullptr;
    ValueMap values_;
    KeySet dirty_;
    bool clearPending_ = false;
    bool unsynced_ = false; // a frame commit went out without an fsync
    bool failing_ = false;  // inside a streak of failed commits (logged once)
    bool generationStale_ = true; // the copy beside the file is older than the file
    LogSink log_;
    std::string notKeptWhy_;          // why a store off its file keeps nothing (player's words)
    std::shared_ptr<StoreLock> lock_; // held while committing to the file
    StoreFlusher* flusher_ = nullptr;
    // Durable commits waiting for the flusher, in the order they were asked for.
    // Shared with the flusher's callbacks, which may outlive the store.
    struct Waiting {
        DurableDone done;
        bool finished = false;
        DurableResult result;
    };
    std::vector<std::shared_ptr<Waiting>> waiting_;

    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* syncFull_ = nullptr;
    sqlite3_stmt* syncNormal_ = nullptr;
};

/// Empty when `path` holds a whole, readable settings file this game wrote
/// (every check the store makes on open); otherwise what is wrong, for a
/// message ("is damaged (...)"). Never writes the file or anything beside it.
[[nodiscard]] std::string checkStoreFile(const std::string& path);

} // namespace cw
