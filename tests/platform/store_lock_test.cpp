// store_lock_test.cpp — the in-use lock of a settings file, seen from this
// process and from a child (record locks only conflict between processes).
//
//   StoreLockTest.StoresOfOneProcessShareTheLock   a second store on the file is
//       not "another program", and closing one keeps the file locked for the other
//   StoreLockTest.OnlyAStoreOnItsFileHoldsIt       one playing from memory does not lock
#include "platform/sqlite_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using cw::SqliteStore;

struct TempFile {
    fs::path dir;
    TempFile() {
        std::string tmpl = fs::temp_directory_path().string() + "/castaway-lock-XXXXXX";
        dir = mkdtemp(tmpl.data());
    }
    ~TempFile() {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    [[nodiscard]] std::string path() const { return (dir / "settings.sqlite").string(); }
};

// What another process finds in the lock file: 0 free, 1 held by this
// process, 2 held by another. Asked of the kernel directly: a forked child
// still carries this process's own record of the locks it holds.
int seenFromAChild(const std::string& path) {
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open((path + ".lock").c_str(), O_RDWR);
        if (fd < 0) _exit(0);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        if (fcntl(fd, F_GETLK, &probe) != 0) _exit(3);
        _exit(probe.l_type == F_UNLCK ? 0 : probe.l_pid == parent ? 1 : 2);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(StoreLockTest, StoresOfOneProcessShareTheLock) {
    TempFile f;
    EXPECT_EQ(seenFromAChild(f.path()), 0);
    auto first = SqliteStore::open(f.path());
    ASSERT_EQ(first.store->backing(), SqliteStore::Backing::File) << first.message;
    EXPECT_EQ(seenFromAChild(f.path()), 1) << "another process must see who has the file";

    auto second = SqliteStore::open(f.path());
    EXPECT_EQ(second.message, "") << "this process is not another program";
    EXPECT_EQ(second.store->backing(), SqliteStore::Backing::File);

    first.store.reset();
    EXPECT_EQ(seenFromAChild(f.path()), 1) << "closing one store let go of the other's lock";
    second.store.reset();
    EXPECT_EQ(seenFromAChild(f.path()), 0) << "the last store to close lets the file go";
}

TEST(StoreLockTest, OnlyAStoreOnItsFileHoldsIt) {
    TempFile f;
    {
        auto made = SqliteStore::open(f.path());
        ASSERT_TRUE(made.store->commitDurable());
        // Written by a newer game: left untouched, played from memory.
        ASSERT_EQ(sqlite3_exec(made.store->connection(), "PRAGMA user_version = 99", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
    }
    auto newer = SqliteStore::open(f.path());
    ASSERT_EQ(newer.store->backing(), SqliteStore::Backing::Memory) << newer.message;
    EXPECT_EQ(seenFromAChild(f.path()), 0)
        << "a store whose changes are not kept must leave the file to a copy that can keep them";
}

} // namespace
