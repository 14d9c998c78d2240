// store_crash_test.cpp — the settings file survives the game being killed.
//
//   StoreCrash.KilledAtRandomMomentsKeepsEveryAcknowledgedSave
//
// A forked child plays "frames" against the store and now and then saves
// durably, acknowledging each finished save through a pipe. The parent kills it
// with SIGKILL at a random moment and then checks the file the way the next
// start of the game would: intact, every acknowledged save present, every
// frame whole. The child keeps the file from round to round, so each round
// also starts from whatever the previous kill left behind.
#include "platform/sqlite_store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cw {
namespace {

constexpr int kRounds = 200;
constexpr int kMaxLifetimeUs = 40000; // keeps the whole test to a few seconds
constexpr int32_t kOpenFailed = -1;

void writeAck(int fd, int32_t n) {
    // Pipe writes this small are atomic; the parent never sees half a number.
    while (write(fd, &n, sizeof n) < 0 && errno == EINTR) {
    }
}

[[noreturn]] void childPlays(const std::string& path, int ackFd, unsigned seed) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    auto opened = SqliteStore::open(path);
    if (!opened.message.empty()) {
        writeAck(ackFd, kOpenFailed);
        _exit(3);
    }
    SqliteStore& store = *opened.store;
    std::minstd_rand rng(seed);
    int32_t save = store.getInt("SaveNo");
    int32_t frame = store.getInt("FrameA");
    // Bounded so a child the parent failed to kill cannot run on forever.
    for (int i = 1; i < 1000000; ++i) {
        ++frame;
        if (i % 50 == 0) {
            // A "new game": the clear and the fresh values are one commit.
            store.clearAll();
            store.setInt("SaveNo", save);
        }
        store.setInt("FrameA", frame);
        store.setFloat("FrameB", static_cast<float>(frame) * 0.5f);
        store.setInt("FrameC", frame);
        for (int k = 0; k < 8; ++k)
            store.setInt("Noise" + std::to_string(k), static_cast<int32_t>(rng()));
        store.commitFrame();
        if (i % 4 == 0) {
            store.setInt("SaveNo", ++save);
            if (store.commitDurable()) writeAck(ackFd, save);
        }
    }
    _exit(0);
}

// The last number the child acknowledged, or 0 when it acknowledged none.
int32_t lastAck(int fd, bool& openFailed) {
    int32_t last = 0, n = 0;
    ssize_t got;
    while ((got = read(fd, &n, sizeof n)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got != static_cast<ssize_t>(sizeof n)) break;
        if (n == kOpenFailed)
            openFailed = true;
        else
            last = n;
    }
    return last;
}

std::string integrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        else
            result = sqlite3_errmsg(db);
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return result;
}

TEST(StoreCrash, KilledAtRandomMomentsKeepsEveryAcknowledgedSave) {
    const test::TempDir tmp;
    ASSERT_TRUE(tmp.made());
    const std::string& dir = tmp.path;
    const std::string path = dir + "/settings.sqlite";

    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> lifetimeUs(0, kMaxLifetimeUs);
    int32_t bestAck = 0;
    int roundsWithSaves = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0) << "fork failed";
        if (pid == 0) {
            close(fds[0]);
            childPlays(path, fds[1], static_cast<unsigned>(round) + 1);
        }
        close(fds[1]);
        usleep(static_cast<useconds_t>(lifetimeUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        bool openFailed = false;
        const int32_t ack = lastAck(fds[0], openFailed);
        close(fds[0]);
        ASSERT_FALSE(openFailed) << "the child found the file unusable after an earlier kill";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended on its own";
        if (ack > 0) ++roundsWithSaves;
        bestAck = std::max(bestAck, ack);

        if (!std::filesystem::exists(path)) {
            ASSERT_EQ(bestAck, 0) << "the file vanished after a save was acknowledged";
            continue;
        }
        ASSERT_EQ(integrityOf(path), "ok");
        auto opened = SqliteStore::open(path);
        ASSERT_EQ(opened.message, "");
        const SqliteStore& store = *opened.store;
        ASSERT_GE(store.getInt("SaveNo"), bestAck) << "an acknowledged save was lost";
        const int32_t frame = store.getInt("FrameA");
        ASSERT_EQ(store.getInt("FrameC"), frame) << "half a frame was committed";
        ASSERT_EQ(store.getFloat("FrameB"), static_cast<float>(frame) * 0.5f)
            << "half a frame was committed";
    }
    // Guards the test itself: the kills must land mid-play, not only at start-up.
    EXPECT_GT(roundsWithSaves, kRounds / 4);
}

} // namespace
} // namespace cw
