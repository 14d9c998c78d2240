// damaged_store_test.cpp — the real program meets a settings file it cannot use.
//
//   DamagedStoreTest.UnusableFileIsKeptAsideWithOneMessage   the default settings
//       file truncated, zeroed, random bytes, a directory in its place: one line
//       on standard error naming the file and where it went, the old bytes kept
//       there, a fresh store used
//   DamagedStoreTest.FallsBackToTheCopyKeptAtTheLastSave      the same with the copy
//       kept beside the file at the last save: that copy is what the game goes on
//       from, unless it does not check out either
//   DamagedStoreTest.ReadOnlyFileIsReadAndLeftAlone          its settings load, it
//       is not changed, one line says changes are not kept
//   DamagedStoreTest.FullDiskAtStart / FullDiskDuringPlay    a small tmpfs (root),
//       else a file size limit standing in for the full disk: one line, no crash,
//       the old settings intact afterwards
//
// Every run must end normally (exit 0: the script itself has no errors) and
// print no sanitizer report.
#include "platform/sqlite_store.h"

#include "reliability/reliability_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using reliability::Program;
using reliability::lines;
using reliability::readAll;
using reliability::runProgram;
using reliability::SmallDisk;
using reliability::TempDir;
using reliability::writeAll;

void expectCleanRun(const Program& p, const std::string& what) {
    EXPECT_EQ(p.status, 0) << what << "\n" << p.out << p.err;
    EXPECT_THAT(p.err, ::testing::Not(HasSubstr("Sanitizer"))) << what;
    EXPECT_THAT(p.err, ::testing::Not(HasSubstr("runtime error"))) << what;
}

// A settings file holding Keep = 7, written by the program itself.
void makeGoodStore(const TempDir& dir, const std::string& file) {
    const std::string script = dir.file("keep.qa");
    writeAll(script, "store set-int Keep 7\nstore set-float Half 0.5\nframes 2\n");
    Program p = runProgram({"--headless", "--store", file, "--script", script}, dir.path);
    ASSERT_EQ(p.status, 0) << p.out << p.err;
    ASSERT_EQ(p.err, "");
}

// Reads the store and changes it; prints what it found.
std::string checkScript(const TempDir& dir) {
    const std::string script = dir.file("check.qa");
    writeAll(script, "frames 2\nprint store int Keep\nstore set-int New 1\nframes 2\n");
    return script;
}

std::vector<std::string> asideOf(const std::string& file) {
    std::vector<std::string> out;
    const fs::path p(file);
    for (const auto& e : fs::directory_iterator(p.parent_path()))
        if (e.path().filename().string().rfind(p.filename().string() + ".damaged-", 0) == 0 &&
            e.path().string().find("-wal") == std::string::npos &&
            e.path().string().find("-shm") == std::string::npos)
            out.push_back(e.path().string());
    return out;
}

TEST(DamagedStoreTest, UnusableFileIsKeptAsideWithOneMessage) {
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> damage;
        const char* says;
    };
    const Case cases[] = {
        {"truncated", [](const std::string& f) { fs::resize_file(f, 1500); }, "is damaged"},
        {"zeroed",
         [](const std::string& f) { writeAll(f, std::string(size_t(fs::file_size(f)), '\0')); },
         "is damaged"},
        {"random bytes",
         [](const std::string& f) {
             std::mt19937 rng(77);
             std::string bytes(8192, '\0');
             for (char& c : bytes) c = char(rng());
             writeAll(f, bytes);
         },
         "is damaged"},
        {"a directory",
         [](const std::string& f) {
             fs::remove(f);
             fs::create_directory(f);
             writeAll(f + "/marker", "mine");
         },
         "is a directory"},
    };
    for (const Case& c : cases) {
        // The game's own file at its own place: whatever is found there is its
        // store, so it is moved aside (a file named with --store is only
        // taken when it is a settings file; bad_input_test has those).
        TempDir dir;
        const std::string file = dir.file("castaway/settings.sqlite");
        const reliability::RunAs here{-1, -1, -1, {{"XDG_DATA_HOME", dir.path}}};
        makeGoodStore(dir, file);
        // Without the copy kept at the last save: the path that starts afresh
        // (FallsBackToTheCopyKeptAtTheLastSave has the copy).
        fs::remove(file + ".previous");
        c.damage(file);
        const bool wasDir = fs::is_directory(file);
        const std::string before = wasDir ? readAll(file + "/marker") : readAll(file);

        Program p = runProgram({"--headless", "--script", checkScript(dir)}, dir.path, "", here);
        expectCleanRun(p, c.name);
        auto err = lines(p.err);
        ASSERT_EQ(err.size(), 1u) << c.name << ": " << p.err;
        EXPECT_THAT(err[0], HasSubstr(file)) << c.name;
        EXPECT_THAT(err[0], HasSubstr(c.says)) << c.name;
        EXPECT_THAT(err[0], HasSubstr("moved it to")) << c.name;
        EXPECT_THAT(p.out, HasSubstr("store int Keep = 0")) << c.name << ": a fresh store";

        auto aside = asideOf(file);
        ASSERT_EQ(aside.size(), 1u) << c.name;
        EXPECT_THAT(err[0], HasSubstr(aside[0])) << c.name << ": the message names where it went";
        EXPECT_EQ(wasDir ? readAll(aside[0] + "/marker") : readAll(aside[0]), before)
            << c.name << ": the old file is not kept as it was";
        {
            // The fresh file took the program's writes.
            auto fresh = cw::SqliteStore::open(file);
            EXPECT_EQ(fresh.message, "") << c.name;
            EXPECT_EQ(fresh.store->getInt("New"), 1) << c.name;
        }

        // Damaged again within the same second: the first kept file stays.
        fs::remove(file + ".previous");
        c.damage(file);
        Program again = runProgram({"--headless", "--script", checkScript(dir)}, dir.path, "", here);
        expectCleanRun(again, c.name);
        EXPECT_EQ(asideOf(file).size(), 2u) << c.name << ": a second damaged file overwrote the first";
    }
}

TEST(DamagedStoreTest, FallsBackToTheCopyKeptAtTheLastSave) {
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> damage;
        int keep; // what the next start reads: 7 from the copy, 0 when none checks out
    };
    const auto truncate = [](const std::string& f) { fs::resize_file(f, 1500); };
    const Case cases[] = {
        {"the file cut off half way", truncate, 7},
        {"the file zeroed", [](const std::string& f) { writeAll(f, std::string(size_t(fs::file_size(f)), '\0')); }, 7},
        {"the file and its copy cut off", [&](const std::string& f) { truncate(f); truncate(f + ".previous"); }, 0},
        {"a copy of another program's", [&](const std::string& f) {
             truncate(f);
             sqlite3* db = nullptr;
             sqlite3_open((f + ".previous").c_str(), &db);
             sqlite3_exec(db, "PRAGMA application_id=1", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }, 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string file = dir.file("castaway/settings.sqlite");
        const reliability::RunAs here{-1, -1, -1, {{"XDG_DATA_HOME", dir.path}}};
        makeGoodStore(dir, file);
        ASSERT_TRUE(fs::exists(file + ".previous")) << c.name << ": a copy kept at the close";
        c.damage(file);
        const std::string damaged = readAll(file);

        Program p = runProgram({"--headless", "--script", checkScript(dir)}, dir.path, "", here);
        expectCleanRun(p, c.name);
        const auto err = lines(p.err);
        ASSERT_EQ(err.size(), 1u) << c.name << ": " << p.err;
        EXPECT_THAT(err[0], HasSubstr("is damaged")) << c.name;
        EXPECT_THAT(p.out, HasSubstr("store int Keep = " + std::to_string(c.keep))) << c.name;
        if (c.keep) {
            EXPECT_THAT(err[0], HasSubstr("went back to the copy kept at the last save")) << c.name;
        } else {
            EXPECT_THAT(err[0], ::testing::Not(HasSubstr("went back"))) << c.name;
        }
        const auto aside = asideOf(file);
        ASSERT_EQ(aside.size(), 1u) << c.name;
        EXPECT_EQ(readAll(aside[0]), damaged) << c.name << ": the damaged file is kept as it was";
        // The run's own close kept a new copy of what it ended with.
        auto reopened = cw::SqliteStore::open(file + ".previous");
        EXPECT_EQ(reopened.store->getInt("New"), 1) << c.name;
        EXPECT_EQ(reopened.store->getInt("Keep"), c.keep) << c.name;
    }
}

TEST(DamagedStoreTest, ReadOnlyFileIsReadAndLeftAlone) {
    TempDir dir;
    const std::string file = dir.file("settings.sqlite");
    makeGoodStore(dir, file);
    // Root writes through any permission bits, so as root the program runs as
    // nobody, for whom the file and its folder are read-only. Nobody runs a copy
    // of the program and its assets, which it can reach wherever the checkout lies.
    reliability::RunAs as;
    chmod(dir.path.c_str(), 0755);
    chmod(file.c_str(), 0444);
    if (geteuid() == 0) as.nobody();
    else chmod(dir.path.c_str(), 0555);
    const std::string script = checkScript(dir);
    chmod(script.c_str(), 0644);
    const std::string before = readAll(file);
    // Output goes to a folder the program may write.
    TempDir scratch;
    chmod(scratch.path.c_str(), 0777);
    Program p = runProgram({"--headless", "--store", file, "--script", script}, scratch.path, "", as);
    chmod(dir.path.c_str(), 0755);
    expectCleanRun(p, "read-only");
    auto err = lines(p.err);
    ASSERT_EQ(err.size(), 1u) << p.err;
    EXPECT_THAT(err[0], HasSubstr(file));
    EXPECT_THAT(err[0], HasSubstr("read-only"));
    EXPECT_THAT(err[0], HasSubstr("changes this session will not be kept"));
    EXPECT_THAT(p.out, HasSubstr("store int Keep = 7")) << "its settings were not loaded";
    EXPECT_EQ(readAll(file), before) << "the read-only file was changed";
    EXPECT_TRUE(asideOf(file).empty());
}

std::string integrity(const std::string& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

std::string manyWrites(const TempDir& dir) {
    std::ostringstream s;
    s << "frames 1\n";
    for (int i = 0; i < 3000; ++i) s << "store set-int LongSettingNameNumber" << i << " " << i << "\n";
    s << "frames 3\nprint store int Keep\nframes 3\n";
    const std::string script = dir.file("many.qa");
    writeAll(script, s.str());
    return script;
}

TEST(DamagedStoreTest, FullDiskAtStart) {
    SmallDisk disk("192k");
    const std::string file = disk.mounted ? disk.mountPoint + "/settings.sqlite" : disk.dir.file("settings.sqlite");
    makeGoodStore(disk.dir, file);
    reliability::RunAs as;
    if (disk.mounted) disk.fill(0);
    else as.maxFileBytes = (long long)fs::file_size(file);
    Program p = runProgram({"--headless", "--store", file, "--script", manyWrites(disk.dir)}, disk.dir.path, "", as);
    if (disk.mounted) disk.unfill();
    expectCleanRun(p, "full disk at start");
    auto err = lines(p.err);
    ASSERT_EQ(err.size(), 1u) << (disk.mounted ? "tmpfs: " : "size limit: ") << p.err;
    EXPECT_THAT(err[0], HasSubstr(file));
    EXPECT_THAT(p.out, HasSubstr("store int Keep = 7")) << "the settings on the full disk were not read";
    EXPECT_EQ(integrity(file), "ok");
    auto after = cw::SqliteStore::open(file);
    EXPECT_EQ(after.store->getInt("Keep"), 7) << "the old settings are gone";
}

TEST(DamagedStoreTest, FullDiskDuringPlay) {
    SmallDisk disk("256k");
    const std::string file = disk.mounted ? disk.mountPoint + "/settings.sqlite" : disk.dir.file("settings.sqlite");
    makeGoodStore(disk.dir, file);
    reliability::RunAs as;
    // Room to open the file, not for the three thousand settings.
    if (disk.mounted) disk.fill(48 * 1024);
    else as.maxFileBytes = (long long)fs::file_size(file) + 48 * 1024;
    Program p = runProgram({"--headless", "--store", file, "--script", manyWrites(disk.dir)}, disk.dir.path, "", as);
    if (disk.mounted) disk.unfill();
    expectCleanRun(p, "full disk during play");
    auto err = lines(p.err);
    // The failing commit says so once (it keeps retrying quietly); closing says
    // the last changes were lost.
    ASSERT_GE(err.size(), 1u) << p.err;
    ASSERT_LE(err.size(), 2u) << p.err;
    EXPECT_THAT(err[0], HasSubstr("could not save settings to " + file));
    if (err.size() == 2) {
        EXPECT_THAT(err[1], HasSubstr("could not be saved"));
    }
    EXPECT_EQ(integrity(file), "ok");
    auto after = cw::SqliteStore::open(file);
    EXPECT_EQ(after.message, "");
    EXPECT_EQ(after.store->getInt("Keep"), 7) << "the old settings are gone";
}

} // namespace
