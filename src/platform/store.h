// store.h — the stored settings: integers and floats under string keys.
//
//   DurableResult  what an explicit save came to (on disk, retried, not kept)
//   Store          the interface the game talks to (through World::store())
//   StoreFlusher   the platform's extra step before a committed file survives
//                  the program being killed (set by a frontend, never by the game)
//   MemoryStore    a store that lives in memory only (unit tests, fallback)
//   openStore()    the real store: an SQLite file (sqlite_store.cpp)
//   notAStoreFile() whether a file named on the command line may be the store
//
// Contract the game relies on:
//   * an absent key reads 0 / 0.0; a key is only ever used with one type;
//   * a write is seen at once by every later read (reads come from memory);
//   * the writes of one frame are committed together by commitFrame(), which
//     the frame loop calls at the end of every frame;
//   * clearAll() removes every key and is committed as one transaction;
//   * commitDurable() commits now and returns only once the data is on disk
//     (used when the program closes); when it could not be, its answer says
//     why and whether the store keeps trying;
//   * commitDurableThen(done) commits now and runs done(result) once the
//     answer is known: before it returns where the file system is durable as
//     soon as it is synced (a desktop), else in phase 1 of the first frame
//     after the platform's flush finished (a browser, whose files live in
//     memory until they are written out to its storage). An explicit save
//     decides what the player is told from there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace cw {

/// What an explicit save came to: on disk, or why not and whether it is retried.
struct DurableResult {
    enum class State {
        OnDisk,    ///< committed and synced: the save outlives a crash or power cut
        WillRetry, ///< kept in memory; the store tries again at every frame's commit
        NotKept,   ///< this session's changes will never reach the file
    };
    State state = State::OnDisk;
    /// Why it is not on disk, in the player's words ("the disk is full"); empty when it is.
    std::string why;

    [[nodiscard]] bool onDisk() const { return state == State::OnDisk; }
    explicit operator bool() const { return onDisk(); }
};

/// Where committed files need one more step to outlive the program. Its
/// callbacks may come later, from the platform's event loop, never during a frame.
class StoreFlusher {
public:
    virtual ~StoreFlusher() = default;
    /// A frame commit changed the file: it should reach persistent storage soon.
    virtual void changed() = 0;
    /// Write every file out now; call done(ok) once they are in persistent storage.
    virtual void flush(std::function<void(bool ok)> done) = 0;
    /// Why the last write-out failed, in the player's words ("the browser's
    /// storage for the game is full"); empty: the platform does not say.
    [[nodiscard]] virtual std::string failureWhy() const { return {}; }
};

class Store {
public:
    using DurableDone = std::function<void(const DurableResult& result)>;

    virtual ~Store() = default;
    [[nodiscard]] virtual int32_t getInt(std::string_view key) const = 0;
    [[nodiscard]] virtual float getFloat(std::string_view key) const = 0;
    virtual void setInt(std::string_view key, int32_t value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void clearAll() = 0;
    /// End of frame: commit what this frame wrote (no-op when nothing changed).
    virtual void commitFrame() {}
    /// Commit now and wait until it is durable. A store without a disk of its
    /// own (the in-memory store of unit tests) has nothing that could fail.
    [[nodiscard]] virtual DurableResult commitDurable() { return {}; }
    /// Commit now; done(result) once the answer is known (see above).
    virtual void commitDurableThen(DurableDone done) { done(commitDurable()); }
    /// Delivers the finished durable commits' callbacks (World::frame, phase 1).
    virtual void pump() {}
    /// The platform's flush step (nullptr: none; not owned, and it must outlive the
    /// store: closing keeps the last good copy and tells it).
    virtual void setFlusher(StoreFlusher* /*flusher*/) {}
    /// Every key with its value, sorted by key (for dumps and the developer overlay).
    using Value = std::variant<int32_t, float>;
    [[nodiscard]] virtual std::unordered_map<std::string, Value> snapshot() const = 0;
};

namespace store_detail {
// Lets the maps be searched with a string_view without building a string.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
        return std::hash<std::string_view>{}(s);
    }
};
} // namespace store_detail

class MemoryStore final : public Store {
public:
    [[nodiscard]] int32_t getInt(std::string_view key) const override;
    [[nodiscard]] float getFloat(std::string_view key) const override;
    void setInt(std::string_view key, int32_t value) override;
    void setFloat(std::string_view key, float value) override;
    void clearAll() override { values_.clear(); }
    [[nodiscard]] std::unordered_map<std::string, Value> snapshot() const override {
        return {values_.begin(), values_.end()};
    }

private:
    std::unordered_map<std::string, Value, store_detail::KeyHash, std::equal_to<>> values_;
};

struct StoreOpenResult {
    std::unique_ptr<Store> store;
    /// Empty when the file opened cleanly; otherwise one line for the player
    /// naming the file and what was done (e.g. the damaged file moved aside).
    std::string message;
};

/// Opens (creating when missing) the SQLite store at `path`. Never throws and
/// never deletes or overwrites a file it cannot use: such a file is moved aside
/// and an empty store is returned with a message.
[[nodiscard]] StoreOpenResult openStore(const std::string& path);

/// The flush step of the platform the program runs on, given to every store
/// openStore() opens on its file (nullptr, the default: none). Set once by the
/// program before the first store opens.
[[nodiscard]] StoreFlusher*& platformStoreFlusher();

/// `$XDG_DATA_HOME/castaway/settings.sqlite`, else `~/.local/share/castaway/settings.sqlite`.
[[nodiscard]] std::string defaultStorePath();

/// Whether a settings file named on the command line may be opened (and, when
/// damaged, moved aside): only nothing at all, an empty file or a regular file
/// that begins as an SQLite database and is not another program's (marked as
/// another's, or with tables and none of ours). Empty when it may; otherwise what is
/// there instead ("is a directory"), for a message that leaves it untouched.
[[nodiscard]] std::string notAStoreFile(const std::string& path);

} // namespace cw
