// store_lock.cpp — the in-use lock of a settings file and who holds a lock.
//
//   heldLocks()          the locks this process holds, by lock file
//   StoreLock::acquire   open-or-create the lock file, lock it, or ask who has it
//   lockHolderOf         reads /proc/locks for the file's device and inode
#include "platform/store_lock.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <cerrno>
#include <fcntl.h>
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
        held[key] = lock;
        return {lock, false, 0};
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

StoreLock::~StoreLock() {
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
