// store_kill_test.cpp — the island's settings file survives the game being killed
// while it is played.
//
//   StoreKillTest.PlayingGameKilledAtRandomKeepsEveryAcknowledgedSave
//
// The island is built once here (it is the slow part) and every round forks a
// child from it: the child opens the SQLite store the previous round left,
// plays on the real game — walking, swinging, building through the build menu's
// actions, saving through the save component (a durable commit) — and reports
// each save the game finished through a pipe. The parent kills it with SIGKILL at
// a random moment and opens the file as the next start of the game would: it
// must open without a complaint, pass PRAGMA integrity_check, hold every frame
// whole and hold the last acknowledged save (or a later one).
//
// CASTAWAY_KILL_ROUNDS sets the number of rounds (200 by default).
#include "core/game_registry.h"
#include "engine/ads.h"
#include "engine/assets.h"
#include "engine/registry.h"
#include "platform/sqlite_store.h"
#include "engine/world.h"
#include "runner/scene_query.h"

#include "reliability/reliability_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace cw;

// What a finished save wrote (SaveLoad::SaveGame), read back from the store.
constexpr const char* kSavedInts[] = {"Done", "LVL", "Wood", "Stone", "Iron", "Meat",
                                      "Fish", "Bobbies", "Cocos", "IsPlayerSaved"};
constexpr const char* kSavedFloats[] = {"Healt",      "Food",       "Water",      "Energy",
                                        "PlayerPosX", "PlayerPosY", "PlayerPosZ", "PlayerRotX",
                                        "PlayerRotY", "PlayerRotZ"};
constexpr const char* kBuildActions[] = {"KosterBuild", "PlatformBuild", "Shelter1Build", "WoodWall",
                                         "StoneWall",   "WoodTower",     "House",         "BigWoodWall"};

uint32_t floatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

std::string savedValues(const Store& s) {
    std::ostringstream line;
    for (const char* k : kSavedInts) line << " " << k << "=" << s.getInt(k);
    for (const char* k : kSavedFloats) line << " " << k << "=" << floatBits(s.getFloat(k));
    return line.str();
}

void writeLine(int fd, const std::string& line) {
    // Lines this short go through a pipe whole.
    const std::string text = line + "\n";
    while (write(fd, text.data(), text.size()) < 0 && errno == EINTR) {
    }
}

Component* first(World& world, const char* cls) {
    const TypeInfo* t = Registry::global().find(cls);
    if (!t) return nullptr;
    Component* found = nullptr;
    world.forEachObject([&](GameObject& o) {
        if (!found) found = qa::componentOf(o, *t);
    });
    return found;
}

void invoke(World& world, const char* cls, const char* action) {
    const TypeInfo* t = Registry::global().find(cls);
    const ActionInfo* a = t ? t->action(action) : nullptr;
    if (Component* c = a ? first(world, cls) : nullptr) a->invoke(*c);
}

void setStatic(const char* dotted, double v) {
    if (const StaticField* f = Registry::global().findStatic(dotted)) f->write(v);
}

[[noreturn]] void childPlays(World& world, const std::string& path, int fd, unsigned seed) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    auto opened = SqliteStore::open(path);
    if (!opened.message.empty() || opened.store->backing() != SqliteStore::Backing::File) {
        writeLine(fd, "open-failed " + opened.message);
        _exit(3);
    }
    SqliteStore& store = *opened.store;
    world.setStore(&store);
    world.onFrameEnd = [&store] { store.commitFrame(); };
    std::mt19937 rng(seed);
    const int32_t frameBase = store.getInt("Kill.FrameA");
    writeLine(fd, "ready");
    const float dt = 1.0f / 60.0f;
    // Bounded, so a child the parent failed to kill ends by itself.
    for (int i = 1; i < 200000; ++i) {
        // Frame writes: two keys that must always agree in the file.
        store.setInt("Kill.FrameA", frameBase + i);
        store.setInt("Kill.FrameB", frameBase + i);
        if (i % 20 == 1) {
            world.input().joystickH = std::uniform_real_distribution<float>(-1, 1)(rng);
            world.input().joystickV = std::uniform_real_distribution<float>(-1, 1)(rng);
        }
        if (i % 13 == 0) invoke(world, "PlayerController", i % 26 ? "OnAttackDown" : "OnAttackUp");
        if (i % 25 == 0) {
            setStatic("Resources.woodResource", 200);
            setStatic("Resources.stoneResource", 200);
            setStatic("Resources.ironResource", 200);
            invoke(world, "CanvasContoller", "BuildCanvasOn");
            world.frame(dt);
            invoke(world, "Buildings", kBuildActions[rng() % std::size(kBuildActions)]);
            world.frame(dt);
            invoke(world, "Buildings", "BuildOK");
        }
        if (i % 9 == 0) {
            const size_t logged = world.logLines().size();
            invoke(world, "SaveLoad", "SaveGame");
            bool failed = false;
            for (size_t k = logged; k < world.logLines().size(); ++k)
                failed = failed || world.logLines()[k].find("could not be written") != std::string::npos;
            // Only a save the game reports finished counts: it has been committed durably.
            if (!failed) writeLine(fd, "saved" + savedValues(store));
        }
        world.frame(dt);
    }
    _exit(0);
}

std::map<std::string, std::string> parseValues(const std::string& line) {
    std::map<std::string, std::string> out;
    std::istringstream in(line);
    std::string word;
    in >> word; // "saved"
    while (in >> word) {
        size_t eq = word.find('=');
        if (eq != std::string::npos) out[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return out;
}

struct Round {
    bool ready = false, openFailed = false;
    std::string lastSave; // the last "saved ..." line, empty when none
    int saves = 0;
};

// Reads from the child into `buf` until a line starting with `prefix` has come
// whole, the child is gone, or `ms` have passed. True when the line came.
bool readUntilLine(int fd, std::string& buf, const std::string& prefix, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    char chunk[4096];
    for (;;) {
        for (size_t at = 0; at < buf.size();) {
            const size_t end = buf.find('\n', at);
            if (end == std::string::npos) break;
            if (buf.compare(at, prefix.size(), prefix) == 0) return true;
            at = end + 1;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) return false;
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got == 0) return false;
        if (got > 0) buf.append(chunk, size_t(got));
        else if (errno != EINTR) return false;
    }
}

// Reads the child's lines until it is gone (the pipe's write end closes), after
// what was already read into `buf`.
void drain(int fd, std::string buf, Round& r) {
    char chunk[4096];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) != 0) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        buf.append(chunk, size_t(got));
    }
    std::istringstream in(buf);
    std::string line;
    while (std::getline(in, line)) {
        if (line == "ready") r.ready = true;
        else if (line.rfind("open-failed", 0) == 0) r.openFailed = true;
        else if (line.rfind("saved ", 0) == 0) {
            r.lastSave = line;
            ++r.saves;
        }
    }
}

std::string integrity(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    std::string result = "no answer";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return result;
}

TEST(StoreKillTest, PlayingGameKilledAtRandomKeepsEveryAcknowledgedSave) {
    int rounds = 200;
    if (const char* env = std::getenv("CASTAWAY_KILL_ROUNDS")) rounds = std::max(1, std::atoi(env));

    game::registerGame(Registry::global());
    Registry::global().resetStatics();
    MemoryStore unused;
    LocalAdService ads;
    AssetLibrary assets{CASTAWAY_ASSETS_DIR};
    World world;
    world.setSceneProvider(&assets);
    world.setStore(&unused);
    world.setAds(&ads);
    std::string err;
    ASSERT_TRUE(world.loadSceneNow("Light", &err)) << err;

    reliability::TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    std::mt19937 rng(20261223);
    int roundsWithSaves = 0, totalSaves = 0;
    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const unsigned childSeed = unsigned(rng());
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            childPlays(world, path, fds[1], childSeed);
        }
        close(fds[1]);
        // Kill it a random moment after it has the store open, or, every other
        // round, after its first save: often inside a commit, sometimes before
        // it has saved at all. Counting from a save and not from the start keeps
        // the rounds meaningful however slowly a loaded or sanitized child runs.
        std::string early;
        const bool ready = readUntilLine(fds[0], early, "ready", 20000);
        if (ready && round % 2 == 1) (void)readUntilLine(fds[0], early, "saved ", 20000);
        usleep(useconds_t(std::uniform_int_distribution<int>(0, 60000)(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        Round r;
        drain(fds[0], std::move(early), r);
        close(fds[0]);
        ASSERT_TRUE(ready && r.ready) << "round " << round << ": the child never started";
        ASSERT_FALSE(r.openFailed) << "round " << round << ": the store the last kill left did not open";

        auto opened = SqliteStore::open(path);
        ASSERT_EQ(opened.message, "") << "round " << round;
        ASSERT_EQ(opened.store->backing(), SqliteStore::Backing::File) << "round " << round;
        ASSERT_EQ(integrity(opened.store->connection()), "ok") << "round " << round;
        const Store& s = *opened.store;
        ASSERT_EQ(s.getInt("Kill.FrameA"), s.getInt("Kill.FrameB")) << "round " << round << ": half a frame";
        if (!r.lastSave.empty()) {
            ++roundsWithSaves;
            totalSaves += r.saves;
            auto want = parseValues(r.lastSave);
            auto have = parseValues("saved" + savedValues(s));
            const int acked = std::stoi(want["Done"]), stored = s.getInt("Done");
            ASSERT_GE(stored, acked) << "round " << round << ": an acknowledged save is gone";
            if (stored == acked) {
                EXPECT_EQ(have, want) << "round " << round << ": the save is not whole";
            }
        }
    }
    // The kills must have come after saves often enough to mean something, and
    // the children must really have built.
    EXPECT_GT(roundsWithSaves, rounds / 4) << totalSaves << " saves in " << rounds << " rounds";
    auto last = SqliteStore::open(path);
    EXPECT_GT(last.store->getInt("Buildings"), 0) << "nothing was ever built";
    std::printf("%d rounds, %d with acknowledged saves, %d saves acknowledged\n", rounds, roundsWithSaves,
                totalSaves);
}

} // namespace
