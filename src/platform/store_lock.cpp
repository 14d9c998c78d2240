// store_lock.cpp — the in-use lock of a settings file and who holds a lock.
//
//   heldLocks()          the locks this process holds, by lock file
//   StoreLock::acquire   open-or-create the lock file, lock it, or ask who has it;
//                        then the store file's own lock, when the file is there
//   holdStoreFile        the store file's lock on the file now at the path
//   lockHolderOf         reads /proc/locks for the file's device and inode
#include "platform/store_lock.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace cw {

namespace {

std::map<std::string, std::weak_ptr<StoreLock>>& heldLocks() {
    static std::map<std::string, std::weak_ptr<StoreLock>> held;
    return held;
}

struct flock wholeFile(short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    return fl;
}

enum class FileLock { Taken, NoFile, HeldElsewhere };

// A whole-file flock on a new descriptor of the file at `path`, kept in `fd`.
// A file that cannot be opened is not there to hold (the store says why).
FileLock lockStoreFile(const std::string& path, int& fd) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FileLock::NoFile;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return FileLock::Taken;
    const bool elsewhere = errno == EWOULDBLOCK;
    ::close(fd);
    fd = -1;
    return elsewhere ? FileLock::HeldElsewhere : FileLock::NoFile;
}

bool sameFileAs(int fd, const std::string& path) {
    struct stat a, b;
    return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

} // namespace

StoreLock::Result StoreLock::acquire(const std::string& storePath) {
    const std::string lockPath = storePath + ".lock";
    // One spelling per file, so that a second store of this process on the
    // same file shares the descriptor instead of opening (and closing) another.
    std::error_code ec;
    std::string key = std::filesystem::weakly_canonical(lockPath, ec).string();
    if (ec) key = lockPath;
    auto& held = heldLocks();
    if (auto it = held.find(key); it != held.end())
        if (auto mine = it->second.lock()) return {mine, false, 0};

    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return {};
    struct flock fl = wholeFile(F_WRLCK);
    if (::fcntl(fd, F_SETLK, &fl) == 0) {
        std::shared_ptr<StoreLock> lock(new StoreLock(fd, key));
        // The lock file may be a new one because another copy's was deleted:
        // the store file tells. Dropping `lock` then lets go of the lock file.
        switch (lockStoreFile(storePath, lock->storeFd_)) {
        case FileLock::Taken:
        case FileLock::NoFile:
            held[key] = lock;
            return {lock, false, 0};
        case FileLock::HeldElsewhere:
            return {nullptr, true, lockHolderOf(storePath)};
        }
    }
    Result r;
    if (errno == EACCES || errno == EAGAIN) {
        r.heldElsewhere = true;
        struct flock probe = wholeFile(F_WRLCK);
        if (::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK && probe.l_pid > 0)
            r.holderPid = probe.l_pid;
    }
    // This descriptor holds no lock, so closing it drops nothing of ours.
    ::close(fd);
    return r;
}

void StoreLock::holdStoreFile(const std::string& storePath) {
    if (storeFd_ >= 0 && sameFileAs(storeFd_, storePath)) return;
    // The file held so far was moved aside; the one in its place is the store.
    if (storeFd_ >= 0) ::close(storeFd_);
    // Held elsewhere only if another copy took the new file in the moment
    // since it was made; the lock file still tells that copy about this one.
    (void)lockStoreFile(storePath, storeFd_);
}

StoreLock::~StoreLock() {
    if (storeFd_ >= 0) ::close(storeFd_);
    ::close(fd_);
    heldLocks().erase(key_);
}

long lockHolderOf(const std::string& file) {
    struct stat st;
    if (::stat(file.c_str(), &st) != 0) return 0;
    // The kernel lists each lock as "N: POSIX ADVISORY WRITE PID MAJ:MIN:INODE START END".
    char want[64];
    std::snprintf(want, sizeof want, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::ifstream in("/proc/locks");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string id, kind, mode, access, where;
        long pid = 0;
        words >> id >> kind;
        if (kind == "->") continue; // a process waiting for the lock, not holding it
        if (!(words >> mode >> access >> pid >> where)) continue;
        if (where == want && pid > 0 && pid != ::getpid()) return pid;
    }
    return 0;
}

} // namespace cw
