// store_lock.h — marks a settings file as in use by this process.
//
//   StoreLock::acquire  takes the lock that goes with a settings file, or says
//                       that another process holds it (and which, when it can)
//   lockHolderOf        the process holding a record lock on a file, from the
//                       kernel's lock table (0 when not known)
//
// Two copies of the game on one settings file would each keep their own
// values in memory and write over each other's saves, so the second one has
// to know. The lock is a POSIX record lock on `<file>.lock`, a file nothing
// else opens: record locks belong to the process and vanish when it ends,
// killed or not, so a lock file left behind never blocks the next start.
// Closing any descriptor of a file drops the process's record locks on it, so
// a process keeps one descriptor per lock file, shared by every store it opens
// on that path. Single-threaded, like the stores that use it.
//
// A lock file can be deleted while the game runs, and a second copy would then
// make a new one and lock that. So the store file itself is held too, with a
// whole-file flock(2) lock on a descriptor of its own: SQLite's record locks
// never meet it, closing SQLite's descriptors does not drop it, and deleting
// or renaming any name of the file cannot take it away.
#pragma once

#include <memory>
#include <string>

namespace cw {

class StoreLock {
  public:
    struct Result {
        std::shared_ptr<StoreLock> lock; ///< nullptr: not taken (see heldElsewhere)
        bool heldElsewhere = false;      ///< another process holds it
        long holderPid = 0;              ///< that process, when the system says (else 0)
    };

    /// Takes the lock of the settings file at `storePath`. A lock file that
    /// cannot be made (a read-only folder) gives no lock and no holder: the
    /// store then finds out for itself what it can do with the file.
    [[nodiscard]] static Result acquire(const std::string& storePath);

    /// Holds the file now at `storePath` too, once the store is on it: one
    /// made fresh, or put in the place of a damaged one, after acquire().
    void holdStoreFile(const std::string& storePath);

    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

  private:
    StoreLock(int fd, std::string key) : fd_(fd), key_(std::move(key)) {}
    int fd_;
    std::string key_;
    int storeFd_ = -1; // the store file, flock-ed; -1 while there is none
};

/// The process (other than this one) holding a record lock on `file`, or 0.
[[nodiscard]] long lockHolderOf(const std::string& file);

} // namespace cw
