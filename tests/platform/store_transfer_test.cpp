// store_transfer_test.cpp — the settings file carried out and back in.
//
//   StoreTransferTest.ExportThenImportGivesTheSameStore   round trip onto a
//       fresh place: every key and value, the old store kept beside
//   StoreTransferTest.ImportRefusesWhatTheStoreWouldRefuse  a table of files
//       that are not whole settings files: refused with what is wrong, the
//       store and the file byte for byte as they were
//   StoreTransferTest.NeitherWritesOverAFileNorTouchesAStoreInUse
#include "platform/store_transfer.h"

#include "platform/sqlite_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <unistd.h>

namespace cw {
namespace {

namespace fs = std::filesystem;

// Each instance owns one directory and deletes it with everything inside when it goes out of
// scope. The process id keeps test programs running side by side apart, and the static counter
// does so for several folders within one: process 4242 gets castaway_transfer_4242_0, then
// castaway_transfer_4242_1.
struct Folder {
    fs::path path;
    Folder() {
        static int n = 0;
        path = fs::temp_directory_path() /
               ("castaway_transfer_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        // Process ids are reused, so a run that died before its destructor may have left a folder
        // of this very name.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    [[nodiscard]] std::string file(const std::string& name) const { return (path / name).string(); }
};

// A file that does not exist reads as an empty string, so the "not there" case can go through the
// same before and after comparison as the others.
std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A store holding the camp of a small game, committed as the game would.
void makeStore(const std::string& file, int wood) {
    // The store closes when this function returns, so callers get a file that this process no
    // longer holds open. A failed ASSERT leaves only this function; the calling test runs on.
    auto s = SqliteStore::open(file);
    ASSERT_EQ(s.store->backing(), SqliteStore::Backing::File) << s.message;
    s.store->setInt("Wood", wood);
    s.store->setInt("WoodWall", 2);
    s.store->setFloat("xPosWoodWall0", 12.5f);
    // Negative zero equals 0.0f under ==, although its sign bit differs.
    s.store->setFloat("Healt", -0.0f);
    ASSERT_TRUE(s.store->commitDurable());
}

TEST(StoreTransferTest, ExportThenImportGivesTheSameStore) {
    Folder phone, elsewhere;
    makeStore(phone.file("settings.sqlite"), 222);
    const std::string carried = elsewhere.file("castaway-save.sqlite");
    ASSERT_EQ(exportStore(phone.file("settings.sqlite"), carried), "");
    EXPECT_EQ(checkStoreFile(carried), "");

    Folder fresh;
    // Wood is 1 here and 222 in the carried file, which is how the check below tells the store set
    // aside from the imported one.
    makeStore(fresh.file("settings.sqlite"), 1); // what the new place had
    ASSERT_EQ(importStore(carried, fresh.file("settings.sqlite")), "");
    const auto original = SqliteStore::open(phone.file("settings.sqlite"));
    const auto imported = SqliteStore::open(fresh.file("settings.sqlite"));
    EXPECT_EQ(imported.message, "");
    EXPECT_EQ(imported.store->snapshot(), original.store->snapshot());
    // What the new place had is kept beside it, not lost.
    int kept = 0;
    // Companion files share the prefix of the store that was set aside, so the suffix tests keep
    // them from being counted as further stores.
    for (const auto& e : fs::directory_iterator(fresh.path))
        if (e.path().filename().string().starts_with("settings.sqlite.before-import-") &&
            !e.path().string().ends_with("-wal") && !e.path().string().ends_with("-shm") &&
            !e.path().string().ends_with(".previous")) {
            ++kept;
            EXPECT_EQ(SqliteStore::open(e.path().string()).store->getInt("Wood"), 1);
        }
    EXPECT_EQ(kept, 1);
}

TEST(StoreTransferTest, ImportRefusesWhatTheStoreWouldRefuse) {
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> make;
        const char* says;
    };
    const Case cases[] = {
        {"not there", [](const std::string&) {}, "cannot be read"},
        {"empty", [](const std::string& f) { std::ofstream(f).flush(); }, "is empty"},
        {"a text file", [](const std::string& f) { std::ofstream(f) << "Wood = 999\n"; },
         "does not begin as an SQLite database"},
        {"cut off half way",
         [](const std::string& f) {
             makeStore(f, 5);
             // The first half still holds the SQLite header, so this file gets past the check that
             // stops the text file.
             fs::resize_file(f, fs::file_size(f) / 2);
         },
         "is damaged"},
        {"another program's database",
         [](const std::string& f) {
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         },
         "no settings table"},
        {"a newer game's",
         [](const std::string& f) {
             makeStore(f, 5);
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             // Only the version number changes. The rows stay readable, so the refusal has to come
             // from the number.
             sqlite3_exec(db, "PRAGMA user_version=9", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         "newer version"},
        {"a value this game cannot read",
         [](const std::string& f) {
             makeStore(f, 5);
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             // One odd row among good ones: the whole file must be refused, not just this row
             // skipped.
             sqlite3_exec(db, "INSERT INTO settings VALUES('Odd', 7, 1, NULL)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         },
         "cannot read"},
    };
    for (const Case& c : cases) {
        Folder d;
        const std::string store = d.file("settings.sqlite"), file = d.file("import.sqlite");
        makeStore(store, 222);
        c.make(file);
        // Taken after the bad file is made and right before the import, so any difference found
        // later comes from the import.
        const std::string storeBefore = bytesOf(store), fileBefore = bytesOf(file);
        const std::string why = importStore(file, store);
        EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": " << why;
        EXPECT_NE(why.find("left as they are"), std::string::npos) << c.name << ": " << why;
        EXPECT_EQ(bytesOf(store), storeBefore) << c.name;
        EXPECT_EQ(bytesOf(file), fileBefore) << c.name;
        EXPECT_FALSE(fs::exists(store + ".import-new")) << c.name;
    }
}

TEST(StoreTransferTest, NeitherWritesOverAFileNorTouchesAStoreInUse) {
    Folder d;
    const std::string store = d.file("settings.sqlite");
    makeStore(store, 222);
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the export looks at it.
    std::ofstream(d.file("mine.txt")) << "my notes";
    EXPECT_NE(exportStore(store, d.file("mine.txt")).find("already there"), std::string::npos);
    EXPECT_EQ(bytesOf(d.file("mine.txt")), "my notes");

    // The game running on the store: another process holds its lock.
    const pid_t child = fork();
    // The child must leave through _exit: returning would run the destructor of d and delete the
    // folder the parent is still using.
    if (child == 0) {
        auto running = SqliteStore::open(store);
        sleep(3);
        _exit(0);
    }
    // The child needs time to open the store, here 0.3 seconds. Its 3 second sleep then has to
    // outlast the checks below.
    usleep(300000);
    const std::string before = bytesOf(store);
    EXPECT_NE(exportStore(store, d.file("out.sqlite")).find("close it first"), std::string::npos);
    EXPECT_NE(importStore(store, store).find("close it first"), std::string::npos);
    EXPECT_EQ(bytesOf(store), before);
    EXPECT_FALSE(fs::exists(d.file("out.sqlite")));
    kill(child, SIGKILL);
    // Waiting for the child to be gone keeps it from outliving the folder, which is removed when
    // the test ends.
    waitpid(child, nullptr, 0);
}

} // namespace
} // namespace cw
