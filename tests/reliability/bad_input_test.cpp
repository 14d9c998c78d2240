// bad_input_test.cpp — the real program given bad input: it refuses or reports
// it in one message, exits with the status that says so, and every file that
// was there before is left byte for byte as it was.
//
//   BadInputTest.StoreThatIsNotASettingsFileIsRefused   folders, pipes, devices,
//       the script itself, a scene file, a link to one, another program's
//       database: exit 2, untouched
//   BadInputTest.DamagedSettingsFileNamedByHandIsStillMovedAside   the one file
//       that may be moved: a settings file (it begins as SQLite) gone bad
//   BadInputTest.RecordThatWouldWriteOverAFileIsRefused   the store, the script,
//       the replay (by any name) and any file already there: exit 2
//   BadInputTest.RecordOntoAFileThatGoesWithTheStoreIsRefused   its log,
//       journal, shared memory, lock file and the player's settings: exit 2
//   BadInputTest.ReplayNeverPlaysOnAStoreNamedForIt   --replay with --store: exit 2
//   BadInputTest.SettingsFileThatIsNoFileIsOneMessageAndTheDefaults   a pipe, a
//       link to /dev/zero, a folder, a megabyte: one line, defaults, untouched
//   BadInputTest.OverwriteRecordReplacesOnlyTheRecord
//   BadInputTest.BrokenAssetsAreOneLineNotACrash   nesting 70,000 deep, names of
//       260 characters, templates that multiply, links in a loop: exit 1,
//       file and place named
//   BadInputTest.BadScriptsAndFrameTimesAreErrors   a folder or empty script, a
//       replay without its hashes, --dt 1e-45, `set` of 1e308, binary lines
//   BadInputTest.DesktopStartErrorsEscapeWhatCameFromOutside   a scene, a folder,
//       a screenshot or an option holding control bytes or broken UTF-8: one line, escaped
//   BadInputTest.ImpossibleSavedPlaceIsNoSavedPlace   NaN, infinity, 3e38, far
//       off the island: the player starts where the scene puts it
//   BadInputTest.SecondProgramOnOneStoreReadsAndKeepsNothing   another copy of
//       the game: it is told so, with the process, and plays from memory
//   BadInputTest.SecondProgramIsToldEvenWhenTheLockFileWasDeleted   the store
//       file itself is held: told, and nothing written
//   BadInputTest.TwoProgramsStartingTogetherKeepOneOfThem   never both lost
//   BadInputTest.FileHeldInExclusiveModeIsNotReadStale   another program's lock
//   BadInputTest.SaveNoticeTellsWhatHappenedToTheSave   on disk or read-only:
//       "Game saved" only for the first, the reason and no retry for the other
//   BadInputTest.SaveNoticeInASecondProgram   not saved, another program has it
//   BadInputTest.SaveOnAFullDiskIsRetriedUntilItLands   "Not saved yet", then
//       "Game saved" once there is room
#include "platform/sqlite_store.h"

#include "reliability/reliability_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using reliability::Program;
using reliability::lines;
using reliability::readAll;
using reliability::runProgram;
using reliability::TempDir;
using reliability::writeAll;

const std::string kRunnerAssets = std::string(CASTAWAY_TEST_DATA) + "/runner/assets";

// Every entry under `root`: a file's bytes, a folder, a link's target, a pipe.
std::map<std::string, std::string> snapshot(const std::string& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        // Lexically: a link in a loop has no canonical name.
        const std::string rel = e.path().lexically_relative(root).string();
        if (e.is_symlink()) out[rel] = "link to " + fs::read_symlink(e.path()).string();
        else if (e.is_directory()) out[rel] = "folder";
        else if (e.is_fifo()) out[rel] = "pipe";
        else out[rel] = readAll(e.path().string());
    }
    return out;
}

void expectUnchanged(const std::map<std::string, std::string>& before, const std::string& root,
                     const std::string& what) {
    const auto after = snapshot(root);
    for (const auto& [name, content] : before) {
        auto it = after.find(name);
        if (it == after.end()) {
            ADD_FAILURE() << what << ": " << name << " is gone";
            continue;
        }
        EXPECT_TRUE(it->second == content) << what << ": " << name << " was changed";
    }
}

// Bytes a terminal would act on, or that are not text: none may reach a message.
bool plainText(const std::string& s) {
    for (unsigned char c : s)
        if ((c < 0x20 && c != '\n') || c == 0x7f || c >= 0x80) return false;
    return true;
}

std::string repeat(char c, size_t n) { return std::string(n, c); }

// A minimal assets folder with the given files (relative name -> text).
std::string makeAssets(const TempDir& dir, const std::map<std::string, std::string>& files) {
    const std::string root = dir.file("assets");
    fs::create_directories(root + "/scenes");
    fs::create_directories(root + "/templates");
    if (!files.count("scenes/StartScene.json"))
        writeAll(root + "/scenes/StartScene.json", R"({"objects": [{"name": "Ground"}]})");
    for (const auto& [name, text] : files) writeAll(root + "/" + name, text);
    return root;
}

std::string nested(size_t depth) { return repeat('[', depth) + repeat(']', depth); }

// An SQLite file made by some other program with `sql`; kept open when asked.
sqlite3* database(const std::string& file, const std::string& sql, bool keepOpen = false) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    if (keepOpen) return db;
    sqlite3_close(db);
    return nullptr;
}

// One bad command line or file, and what the program must answer.
struct Case {
    const char* name;
    // Makes the files in `dir` and gives the program's arguments.
    std::function<std::vector<std::string>(const TempDir& dir)> setup;
    int status;
    const char* says;       // in the one message
    bool onStdout = false;  // an `error:` line of the script, not a line on stderr
    const char* stdinName = ""; // a file in `dir` for standard input
};

void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        TempDir dir, scratch;
        const std::vector<std::string> args = c.setup(dir);
        const auto before = snapshot(dir.path);
        const Program p = runProgram(args, scratch.path, *c.stdinName ? dir.file(c.stdinName) : "");
        EXPECT_EQ(p.status, c.status) << c.name << "\n" << p.out << p.err;
        if (c.onStdout) {
            std::vector<std::string> errors;
            for (const std::string& l : lines(p.out))
                if (l.starts_with("error:")) errors.push_back(l);
            ASSERT_EQ(errors.size(), 1u) << c.name << "\n" << p.out;
            EXPECT_THAT(errors[0], HasSubstr(c.says)) << c.name;
            EXPECT_EQ(p.err, "") << c.name;
        } else {
            const auto err = lines(p.err);
            ASSERT_EQ(err.size(), 1u) << c.name << "\n" << p.err;
            EXPECT_THAT(err[0], HasSubstr(c.says)) << c.name;
            EXPECT_THAT(err[0], ::testing::StartsWith("castaway: ")) << c.name;
        }
        EXPECT_TRUE(plainText(p.out + p.err)) << c.name << ": raw bytes in\n" << p.out << p.err;
        EXPECT_THAT(p.err, Not(HasSubstr("Sanitizer"))) << c.name;
        expectUnchanged(before, dir.path, c.name);
        // Refused on the command line: nothing was even created.
        if (c.status == 2) {
            EXPECT_EQ(snapshot(dir.path).size(), before.size()) << c.name;
        }
    }
}

// A headless run on the small test scenes.
std::vector<std::string> headless(const std::vector<std::string>& more) {
    std::vector<std::string> args = {"--headless", "--assets", kRunnerAssets};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::string script(const TempDir& dir, const std::string& name = "play.qa",
                   const std::string& text = "frames 2\n") {
    writeAll(dir.file(name), text);
    return dir.file(name);
}

// A settings file made by the program itself.
std::string settingsFile(const TempDir& dir, const std::string& name = "store.sqlite") {
    TempDir scratch;
    const Program p = runProgram(
        headless({"--store", dir.file(name), "--script", script(dir, "make.qa", "store set-int Keep 7\nframes 1\n")}),
        scratch.path);
    EXPECT_EQ(p.status, 0) << p.out << p.err;
    fs::remove(dir.file("make.qa"));
    fs::remove(dir.file(name + ".lock"));
    return dir.file(name);
}

TEST(BadInputTest, StoreThatIsNotASettingsFileIsRefused) {
    const std::vector<Case> cases = {
        {"a folder",
         [](const TempDir& d) {
             fs::create_directory(d.file("Documents"));
             writeAll(d.file("Documents/letter.txt"), "dear island");
             return headless({"--store", d.file("Documents"), "--script", script(d)});
         },
         2, "is a directory, not a settings file; left it untouched"},
        {"a named pipe",
         [](const TempDir& d) {
             mkfifo(d.file("pipe").c_str(), 0644);
             return headless({"--store", d.file("pipe"), "--script", script(d)});
         },
         2, "is a named pipe"},
        {"a device", [](const TempDir& d) { return headless({"--store", "/dev/null", "--script", script(d)}); },
         2, "'/dev/null' is a device"},
        {"the running script",
         [](const TempDir& d) {
             const std::string s = script(d, "same.qa");
             return headless({"--store", s, "--script", s});
         },
         2, "is not a settings file (it does not begin as an SQLite database)"},
        {"a scene file",
         [](const TempDir& d) {
             fs::copy_file(kRunnerAssets + "/scenes/StartScene.json", d.file("StartScene.json"));
             return headless({"--store", d.file("StartScene.json"), "--script", script(d)});
         },
         2, "StartScene.json' is not a settings file"},
        {"a link to the script",
         [](const TempDir& d) {
             fs::create_symlink(script(d), d.file("link.sqlite"));
             return headless({"--store", d.file("link.sqlite"), "--script", d.file("play.qa")});
         },
         2, "link.sqlite' is not a settings file"},
        {"a file shorter than a database header",
         [](const TempDir& d) {
             writeAll(d.file("short.sqlite"), "SQLite");
             return headless({"--store", d.file("short.sqlite"), "--script", script(d)});
         },
         2, "is not a settings file"},
        {"another program's database",
         [](const TempDir& d) {
             database(d.file("photos.db"), "CREATE TABLE photos(name TEXT, taken INTEGER);"
                                           "INSERT INTO photos VALUES ('beach', 1)");
             return headless({"--store", d.file("photos.db"), "--script", script(d)});
         },
         2, "photos.db' is another program's database (it has no settings table), not a settings "
            "file; left it untouched"},
        {"a database marked as another program's, even with a settings table",
         [](const TempDir& d) {
             database(d.file("other.db"), "PRAGMA application_id = 1234;"
                                          "CREATE TABLE settings(key TEXT, value TEXT)");
             return headless({"--store", d.file("other.db"), "--script", script(d)});
         },
         2, "other.db' is another program's database (it is marked as another program's)"},
        {"another program's database in WAL mode, open in it",
         [](const TempDir& d) {
             // The other program still runs: its log and shared memory are beside it.
             static sqlite3* open = nullptr;
             if (open) sqlite3_close(open);
             open = database(d.file("wal.db"), "PRAGMA journal_mode = WAL;"
                                               "CREATE TABLE notes(text TEXT)", true);
             return headless({"--store", d.file("wal.db"), "--script", script(d)});
         },
         2, "wal.db' is another program's database"},
    };
    runCases(cases);
    struct stat st;
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "/dev/null is no longer a device";
}

TEST(BadInputTest, DamagedSettingsFileNamedByHandIsStillMovedAside) {
    TempDir dir, scratch;
    const std::string file = settingsFile(dir);
    fs::remove(file + ".previous"); // no copy kept at a save: a fresh store
    fs::resize_file(file, 1500);
    const std::string before = readAll(file);
    const Program p = runProgram(
        headless({"--store", file, "--script", script(dir, "check.qa", "print store int Keep\n")}),
        scratch.path);
    EXPECT_EQ(p.status, 0) << p.out << p.err;
    const auto err = lines(p.err);
    ASSERT_EQ(err.size(), 1u) << p.err;
    EXPECT_THAT(err[0], HasSubstr(file + " is damaged"));
    EXPECT_THAT(err[0], HasSubstr("moved it to " + file + ".damaged-"));
    EXPECT_THAT(p.out, HasSubstr("store int Keep = 0"));
    std::vector<std::string> aside;
    for (const auto& e : fs::directory_iterator(dir.path))
        if (const std::string n = e.path().filename().string();
            n.starts_with("store.sqlite.damaged-") && !n.ends_with("-wal") && !n.ends_with("-shm"))
            aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readAll(aside[0]), before) << "the damaged file was not kept as it was";
}

TEST(BadInputTest, RecordThatWouldWriteOverAFileIsRefused) {
    const std::vector<Case> cases = {
        {"the settings file",
         [](const TempDir& d) {
             const std::string s = settingsFile(d);
             return headless({"--store", s, "--script", script(d), "--record", s});
         },
         2, "is the settings file; a record there would write over it"},
        {"the settings file by another name",
         [](const TempDir& d) {
             const std::string s = settingsFile(d);
             fs::create_hard_link(s, d.file("other-name.qa"));
             return headless({"--store", s, "--script", script(d), "--record", d.file("other-name.qa")});
         },
         2, "is the settings file ('"},
        {"the settings file before it exists",
         [](const TempDir& d) {
             return headless({"--store", d.file("new.sqlite"), "--script", script(d), "--record",
                                 d.file("./new.sqlite")});
         },
         2, "is the settings file"},
        {"the script",
         [](const TempDir& d) {
             const std::string s = script(d);
             return headless({"--store", d.file("s.sqlite"), "--script", s, "--record", s});
         },
         2, "is the script"},
        {"the script through a link",
         [](const TempDir& d) {
             fs::create_symlink(script(d), d.file("link.qa"));
             return headless({"--store", d.file("s.sqlite"), "--script", d.file("play.qa"), "--record",
                                 d.file("link.qa")});
         },
         2, "is the script"},
        {"the script read from standard input",
         [](const TempDir& d) {
             script(d, "in.qa");
             return headless({"--store", d.file("s.sqlite"), "--script", "-", "--record", d.file("in.qa")});
         },
         2, "is the script", false, "in.qa"},
        {"the replay",
         [](const TempDir& d) {
             writeAll(d.file("run.record"), "#! args: --scene StartScene --seed 1 --dt 0.016666668\nexpect hash == 0\n");
             return headless({"--replay", d.file("run.record"), "--record", d.file("run.record")});
         },
         2, "is the replay"},
        {"a file already there",
         [](const TempDir& d) {
             writeAll(d.file("notes.txt"), "my notes");
             return headless({"--store", d.file("s.sqlite"), "--script", script(d), "--record", d.file("notes.txt")});
         },
         2, "is already there; add --overwrite-record to replace it"},
        {"the settings file even when overwriting",
         [](const TempDir& d) {
             const std::string s = settingsFile(d);
             return headless({"--store", s, "--script", script(d), "--record", s, "--overwrite-record"});
         },
         2, "is the settings file"},
    };
    runCases(cases);
}

TEST(BadInputTest, RecordOntoAFileThatGoesWithTheStoreIsRefused) {
    // SQLite replays or deletes the log and the journal, the game deletes a
    // stale lock, and the player's settings are read from beside the store:
    // a record at any of them would be lost or would do harm. Refused whether
    // the file is there or not, and even with --overwrite-record.
    struct Side {
        const char* suffix; // after the store's name without ".sqlite"
        const char* is;
    };
    const Side sides[] = {{".sqlite-wal", "is the settings file's log"},
                          {".sqlite-journal", "is the settings file's journal"},
                          {".sqlite-shm", "is the settings file's shared memory"},
                          {".sqlite.lock", "is the settings file's lock"},
                          {".prefs", "is the player's settings"}};
    std::vector<Case> cases;
    for (const Side& side : sides)
        for (const bool there : {false, true}) {
            cases.push_back({side.suffix,
                             [side, there](const TempDir& d) {
                                 const std::string s = settingsFile(d);
                                 const std::string record = d.file(std::string("store") + side.suffix);
                                 if (there) writeAll(record, "what the game keeps there");
                                 return headless({"--store", s, "--script", script(d), "--record", record,
                                                  "--overwrite-record"});
                             },
                             2, side.is});
        }
    runCases(cases);
}

TEST(BadInputTest, ReplayNeverPlaysOnAStoreNamedForIt) {
    // A record begins by clearing the store to the one it was made on.
    const std::vector<Case> cases = {
        {"the player's settings file",
         [](const TempDir& d) {
             const std::string s = settingsFile(d);
             TempDir scratch;
             const Program rec = runProgram(headless({"--store", d.file("r.sqlite"), "--script",
                                                      script(d, "walk.qa", "joystick 0 1\nseconds 2\n"),
                                                      "--record", d.file("walk.record")}),
                                            scratch.path);
             EXPECT_EQ(rec.status, 0) << rec.out << rec.err;
             return headless({"--replay", d.file("walk.record"), "--store", s});
         },
         2, "--replay plays on a store of its own (a record begins by clearing the store); leave out "
            "--store"},
        {"a store not made yet",
         [](const TempDir& d) {
             writeAll(d.file("run.record"), "#! args: --scene StartScene --seed 1 --dt 0.016666668\n"
                                            "store clear\nexpect hash == 0\n");
             return headless({"--replay", d.file("run.record"), "--store", d.file("new.sqlite")});
         },
         2, "leave out --store"},
    };
    runCases(cases);
}

TEST(BadInputTest, SettingsFileThatIsNoFileIsOneMessageAndTheDefaults) {
    // The player's settings beside the store: a pipe or a device would hold the
    // start for ever, a huge file its memory. One line, the defaults, the file
    // as it was; the game plays on.
    auto prefsAs = [](std::function<void(const std::string& prefs)> make) {
        return [make](const TempDir& d) {
            make(d.file("s.prefs"));
            return headless({"--store", d.file("s.sqlite"), "--script", script(d)});
        };
    };
    const char* refused = "s.prefs (it is not a regular file); using the default settings";
    const std::vector<Case> cases = {
        {"a named pipe", prefsAs([](const std::string& f) { mkfifo(f.c_str(), 0644); }), 0, refused},
        {"a link to /dev/zero", prefsAs([](const std::string& f) { fs::create_symlink("/dev/zero", f); }), 0,
         refused},
        {"a folder", prefsAs([](const std::string& f) { fs::create_directory(f); }), 0,
         "s.prefs (it is a folder); using the default settings"},
        // Good settings, over and over: read whole, they would be taken.
        {"a megabyte of settings",
         prefsAs([](const std::string& f) {
             std::string text;
             while (text.size() < (1u << 20)) text += "sound_volume = 0.50\n";
             writeAll(f, text);
         }),
         0, "s.prefs (it is larger than 64 KiB); using the default settings"},
    };
    runCases(cases);
}

TEST(BadInputTest, OverwriteRecordReplacesOnlyTheRecord) {
    TempDir dir, scratch;
    writeAll(dir.file("old.record"), "an old record");
    const std::string s = script(dir);
    const std::string store = settingsFile(dir);
    const auto before = snapshot(dir.path);
    const Program p = runProgram(headless({"--store", store, "--script", s, "--record", dir.file("old.record"),
                                                "--overwrite-record"}),
                                 scratch.path);
    EXPECT_EQ(p.status, 0) << p.out << p.err;
    EXPECT_THAT(readAll(dir.file("old.record")), ::testing::StartsWith("#! args: "));
    EXPECT_EQ(readAll(s), before.at("play.qa"));
}

TEST(BadInputTest, BrokenAssetsAreOneLineNotACrash) {
    // Templates A0 ... A6, each holding ten of the next: ten million objects.
    auto multiplying = [] {
        std::map<std::string, std::string> files;
        for (int level = 0; level < 7; ++level) {
            std::string children;
            for (int i = 0; level < 6 && i < 10; ++i)
                children += std::string(i ? "," : "") + R"({"template": "A)" + std::to_string(level + 1) +
                            R"(", "name": "c)" + std::to_string(i) + "\"}";
            files["templates/A" + std::to_string(level) + ".json"] =
                R"({"root": {"name": "A", "children": [)" + children + "]}}";
        }
        return files;
    };
    const std::string longName = repeat('n', 260);
    const std::vector<Case> cases = {
        {"a component field nested 70,000 deep",
         [](const TempDir& d) {
             const std::string root = makeAssets(
                 d, {{"scenes/StartScene.json",
                      R"({"objects": [{"name": "Sign", "components": [{"type": "Text", "text": )" + nested(70000) +
                          "}]}]}"}});
             return std::vector<std::string>{"--headless", "--assets", root, "--store", d.file("s.sqlite")};
         },
         1, "scenes/StartScene.json:1:"},
        {"a set nested 70,000 deep",
         [](const TempDir& d) {
             const std::string root = makeAssets(
                 d, {{"templates/Sign.json", R"({"root": {"name": "Sign", "components": [{"type": "Text"}]}})"},
                     {"scenes/Cove.json", R"({"objects": [{"template": "Sign", "name": "S", "set": {"Text": {"text": )" +
                                              nested(70000) + "}}}]}"}});
             return std::vector<std::string>{"--headless", "--assets", root, "--store", d.file("s.sqlite")};
         },
         1, "nest deeper than 200 levels"},
        {"a template name of 260 characters",
         [longName](const TempDir& d) {
             const std::string root = makeAssets(
                 d, {{"scenes/StartScene.json", R"({"objects": [{"template": ")" + longName + R"(", "name": "X"}]})"}});
             return std::vector<std::string>{"--headless", "--assets", root, "--store", d.file("s.sqlite")};
         },
         1, "StartScene.json: /objects/0/template: no template \"nnnn"},
        {"an include of 265 characters",
         [longName](const TempDir& d) {
             const std::string root =
                 makeAssets(d, {{"scenes/StartScene.json", R"({"include": [")" + longName + R"(.json"], "objects": []})"}});
             return std::vector<std::string>{"--headless", "--assets", root, "--store", d.file("s.sqlite")};
         },
         1, "StartScene.json: /include/0: an include of 265 characters (at most 200)"},
        {"a first scene of 260 characters",
         [longName](const TempDir& d) {
             return std::vector<std::string>{"--headless", "--assets", kRunnerAssets, "--store", d.file("s.sqlite"),
                                             "--scene", longName};
         },
         1, "(a name of 260 characters; at most 200)"},
        {"templates that each hold ten of the next",
         [multiplying](const TempDir& d) {
             const std::string root = makeAssets(d, multiplying());
             return std::vector<std::string>{"--headless", "--assets", root, "--store", d.file("s.sqlite")};
         },
         1, "more than 50000 objects in one scene or template"},
        {"a scene that is a link to itself",
         [](const TempDir& d) {
             const std::string root = makeAssets(d, {});
             fs::create_symlink("Loop.json", root + "/scenes/Loop.json");
             return std::vector<std::string>{"--headless", "--assets", root, "--store", d.file("s.sqlite")};
         },
         1, "assets/scenes/Loop.json"},
        {"two templates that are links to each other",
         [](const TempDir& d) {
             const std::string root = makeAssets(d, {});
             fs::create_symlink("B.json", root + "/templates/A.json");
             fs::create_symlink("A.json", root + "/templates/B.json");
             return std::vector<std::string>{"--headless", "--assets", root, "--store", d.file("s.sqlite")};
         },
         1, "assets/templates/A.json"},
    };
    runCases(cases);
}

TEST(BadInputTest, BadScriptsAndFrameTimesAreErrors) {
    const std::vector<Case> cases = {
        {"a script that is a folder",
         [](const TempDir& d) {
             fs::create_directory(d.file("scripts"));
             return headless({"--store", d.file("s.sqlite"), "--script", d.file("scripts")});
         },
         1, "it is a folder, not a script", true},
        {"an empty script",
         [](const TempDir& d) { return headless({"--store", d.file("s.sqlite"), "--script", script(d, "e.qa", "")}); },
         1, "e.qa' is empty", true},
        {"a replay whose hash lines were removed",
         [](const TempDir& d) {
             TempDir scratch;
             const Program rec = runProgram(headless({"--store", d.file("r.sqlite"), "--script",
                                                         script(d, "walk.qa", "joystick 0 1\nseconds 3\n"),
                                                         "--record", d.file("walk.record")}),
                                            scratch.path);
             EXPECT_EQ(rec.status, 0) << rec.out << rec.err;
             std::string kept;
             for (const std::string& l : lines(readAll(d.file("walk.record"))))
                 if (!l.starts_with("expect hash")) kept += l + "\n";
             writeAll(d.file("walk.record"), kept);
             return std::vector<std::string>{"--headless", "--replay", d.file("walk.record")};
         },
         1, "holds no hash lines", true},
        {"a frame time of 1e-45",
         [](const TempDir& d) { return headless({"--store", d.file("s.sqlite"), "--dt", "1e-45", "--script", script(d)}); },
         2, "--dt needs a frame time from 0.0001 to 1 seconds, got '1e-45'"},
        {"frames of 1e-45 seconds in a script",
         [](const TempDir& d) {
             return headless({"--store", d.file("s.sqlite"), "--script", script(d, "f.qa", "frames 3 dt 1e-45\n")});
         },
         1, "bad frame time '1e-45' (from 0.0001 to 1 seconds)", true},
        {"a float set to 1e308",
         [](const TempDir& d) {
             return headless({"--store", d.file("s.sqlite"), "--script",
                                 script(d, "f.qa", "set PlayerController.healthCount 1e308\n")});
         },
         1, "bad number '1e308'", true},
        {"a binary line",
         [](const TempDir& d) {
             return headless({"--store", d.file("s.sqlite"), "--script",
                                 script(d, "b.qa", std::string("\x01\xff\xfe\x1b[2J\x7f ok\n", 12))});
         },
         1, "unknown command '\\x01\\xff\\xfe\\x1b[2J\\x7f'", true},
    };
    runCases(cases);
}

TEST(BadInputTest, DesktopStartErrorsEscapeWhatCameFromOutside) {
    // The desktop program, not the runner: it opens the game before its window.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    const std::string esc = "\x1b[2J", bad = std::string("\xff\xfe", 2);
    const std::vector<Case> cases = {
        {"a scene name that clears the terminal",
         [esc](const TempDir& d) {
             return std::vector<std::string>{"--store", d.file("s.sqlite"), "--scene", "Li" + esc + "ght"};
         },
         1, "castaway: scene Li\\x1b[2Jght: no scene file "},
        {"a scene name that is not UTF-8, with a line break",
         [bad](const TempDir& d) {
             return std::vector<std::string>{"--store", d.file("s.sqlite"), "--scene", bad + "\nsecond line"};
         },
         1, "scene \\xff\\xfe\\x0asecond line: "},
        {"an assets folder with a bell in its name",
         [](const TempDir& d) {
             return std::vector<std::string>{"--store", d.file("s.sqlite"), "--assets", d.file("no\apes")};
         },
         1, "no\\x07pes"},
        {"a screenshot into a folder that is not there",
         [esc](const TempDir& d) {
             return std::vector<std::string>{"--store", d.file("s.sqlite"), "--assets", kRunnerAssets, "--screenshot",
                                             d.file("none" + esc + "/shot.png")};
         },
         1, "castaway: cannot write the screenshot "},
        {"an option that is not one",
         [esc](const TempDir&) { return std::vector<std::string>{"--scene" + esc}; }, 2,
         "unknown option '--scene\\x1b[2J'"},
    };
    runCases(cases);
}

// The player's place after the main scene starts, as the program prints it.
std::string placeAfterStart(const std::string& storeFile) {
    TempDir scratch;
    const std::string s = scratch.file("where.qa");
    writeAll(s, "frames 2\nprint x PlayerController\nprint y PlayerController\nprint z PlayerController\nprint log\n");
    const Program p = runProgram({"--headless", "--scene", "Light", "--store", storeFile, "--script", s}, scratch.path);
    EXPECT_EQ(p.status, 0) << p.out << p.err;
    return p.out;
}

// A store of a game saved before (the screens show at once), with `place`
// stored as the player's.
void savedGame(const std::string& file, bool place, float x, float y, float z, float yaw) {
    auto opened = cw::SqliteStore::open(file);
    cw::Store& s = *opened.store;
    s.setInt("Done", 1);
    s.setInt("IsPlayerSaved", place ? 1 : 0);
    s.setFloat("PlayerPosX", x);
    s.setFloat("PlayerPosY", y);
    s.setFloat("PlayerPosZ", z);
    s.setFloat("PlayerRotY", yaw);
    EXPECT_TRUE(s.commitDurable());
}

TEST(BadInputTest, ImpossibleSavedPlaceIsNoSavedPlace) {
    TempDir dir;
    savedGame(dir.file("unsaved.sqlite"), false, 0, 0, 0, 0);
    const std::string unsaved = placeAfterStart(dir.file("unsaved.sqlite"));
    ASSERT_THAT(unsaved, HasSubstr("x PlayerController = "));
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Place {
        const char* name;
        float x, y, z, yaw;
        bool kept;
    };
    const Place places[] = {
        {"3e38 along x", 3e38f, 2, -140, 0, false},
        {"NaN height", 20, nan, -140, 0, false},
        {"infinity along z", 20, 2, -inf, 0, false},
        {"a NaN turn", 20, 2, -140, nan, false},
        {"a kilometre out at sea", 1000, 2, 0, 0, false},
        {"a kilometre up", 20, 1000, -140, 0, false},
        {"on the beach", 25, 2.5f, -130, 90, true},
    };
    for (const Place& pl : places) {
        const std::string file = dir.file(std::string(pl.name) + ".sqlite");
        savedGame(file, true, pl.x, pl.y, pl.z, pl.yaw);
        const std::string out = placeAfterStart(file);
        if (pl.kept) {
            EXPECT_THAT(out, HasSubstr("x PlayerController = 25\n")) << pl.name;
            EXPECT_THAT(out, HasSubstr("z PlayerController = -130\n")) << pl.name;
        } else {
            // The same place as with no save at all (the log line aside).
            EXPECT_EQ(out.substr(0, out.find("log = ")), unsaved.substr(0, unsaved.find("log = "))) << pl.name;
            EXPECT_THAT(out, HasSubstr("log = PlayerController: the saved place is off the island")) << pl.name;
        }
    }
}

// A program started in the background, fed its script line by line.
struct Background {
    pid_t pid = -1;
    int feed = -1;
    std::string outFile;

    Background(const std::vector<std::string>& args, const TempDir& scratch) {
        // Not inherited by later programs: each must see the end of its own script.
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        outFile = scratch.file("background.out");
        pid = fork();
        if (pid == 0) {
            dup2(fds[0], 0);
            close(fds[1]);
            int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open(scratch.file("background.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            std::vector<std::string> copy = args;
            std::vector<char*> argv;
            std::string bin = CASTAWAY_BINARY;
            argv.push_back(bin.data());
            for (auto& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(bin.c_str(), argv.data());
            _exit(127);
        }
        close(fds[0]);
        feed = fds[1];
    }
    void send(const std::string& lines) { (void)!write(feed, lines.data(), lines.size()); }
    // Waits until its output holds `text` (a query it answered): by then it has
    // opened its store and run what came before.
    bool waitFor(const std::string& text) {
        for (int i = 0; i < 500; ++i) {
            if (readAll(outFile).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    int finish() {
        close(feed);
        int st = 0;
        waitpid(pid, &st, 0);
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
};

TEST(BadInputTest, SecondProgramOnOneStoreReadsAndKeepsNothing) {
    TempDir dir, scratch, scratch2;
    const std::string file = settingsFile(dir);
    Background first({"--headless", "--assets", kRunnerAssets, "--store", file, "--script", "-"}, scratch);
    ASSERT_GT(first.pid, 0);
    first.send("store set-int First 1\nframes 1\nprint store int Keep\n");
    ASSERT_TRUE(first.waitFor("store int Keep = 7"));

    const std::string s = script(dir, "second.qa",
                                 "print store int Keep\nprint store int First\nstore set-int Keep 99\n"
                                 "store set-int Second 2\nframes 3\n");
    const Program second = runProgram(headless({"--store", file, "--script", s}), scratch2.path);
    EXPECT_EQ(second.status, 0) << second.out << second.err;
    const auto err = lines(second.err);
    ASSERT_EQ(err.size(), 1u) << second.err;
    EXPECT_THAT(err[0], HasSubstr(file + " is in use by another program (process " + std::to_string(first.pid) + ")"));
    EXPECT_THAT(err[0], HasSubstr("loaded its settings, but changes this session will not be kept"));
    EXPECT_THAT(second.out, HasSubstr("store int Keep = 7")) << "it plays from what the file holds";
    EXPECT_THAT(second.out, HasSubstr("store int First = 1")) << "the first program's last commit";

    first.send("frames 1\n");
    EXPECT_EQ(first.finish(), 0) << readAll(first.outFile);
    auto after = cw::SqliteStore::open(file);
    EXPECT_EQ(after.message, "");
    EXPECT_EQ(after.store->getInt("Keep"), 7) << "the second program wrote into the first one's file";
    EXPECT_EQ(after.store->getInt("Second"), 0);
    EXPECT_EQ(after.store->getInt("First"), 1);
}

TEST(BadInputTest, SecondProgramIsToldEvenWhenTheLockFileWasDeleted) {
    TempDir dir, scratch, scratch2;
    const std::string file = settingsFile(dir);
    Background first({"--headless", "--assets", kRunnerAssets, "--store", file, "--script", "-"}, scratch);
    ASSERT_GT(first.pid, 0);
    first.send("frames 1\nprint store int Keep\n");
    ASSERT_TRUE(first.waitFor("store int Keep = 7"));
    // Someone tidies the folder while the game runs.
    ASSERT_TRUE(fs::remove(file + ".lock"));
    const std::string s = script(dir, "second.qa", "store set-int Keep 99\nframes 3\n");
    const auto before = snapshot(dir.path);

    const Program second = runProgram(headless({"--store", file, "--script", s}), scratch2.path);
    EXPECT_EQ(second.status, 0) << second.out << second.err;
    const auto err = lines(second.err);
    ASSERT_EQ(err.size(), 1u) << second.err;
    EXPECT_THAT(err[0], HasSubstr(file + " is in use by another program (process " + std::to_string(first.pid) + ")"));
    EXPECT_THAT(err[0], HasSubstr("changes this session will not be kept"));
    // The second program may make a lock file of its own; nothing that was there changes.
    expectUnchanged(before, dir.path, "a second program");

    first.send("frames 1\n");
    EXPECT_EQ(first.finish(), 0) << readAll(first.outFile);
    auto after = cw::SqliteStore::open(file);
    EXPECT_EQ(after.store->getInt("Keep"), 7) << "the second program wrote into the first one's file";
}

TEST(BadInputTest, TwoProgramsStartingTogetherKeepOneOfThem) {
    for (int round = 0; round < 6; ++round) {
        TempDir dir, scratchA, scratchB;
        const std::string file = dir.file("store.sqlite"); // made by whichever comes first
        std::vector<std::string> args = {"--headless", "--assets", kRunnerAssets, "--store", file, "--script", "-"};
        Background a(args, scratchA), b(args, scratchB);
        a.send("store set-int Winner 1\nframes 3\n");
        b.send("store set-int Winner 2\nframes 3\n");
        ASSERT_EQ(a.finish(), 0);
        ASSERT_EQ(b.finish(), 0);
        const std::string errA = readAll(scratchA.file("background.err"));
        const std::string errB = readAll(scratchB.file("background.err"));
        SCOPED_TRACE(errA + errB);
        EXPECT_THAT(errA + errB, Not(HasSubstr("not an error")));
        const bool aOut = errA.find("in use by another program") != std::string::npos;
        const bool bOut = errB.find("in use by another program") != std::string::npos;
        EXPECT_FALSE(aOut && bOut) << "neither kept anything";
        auto after = cw::SqliteStore::open(file);
        // The one told that the file is in use kept nothing; the other, or the
        // later of two that ran one after the other, has its value there.
        const int winner = after.store->getInt("Winner");
        EXPECT_TRUE(aOut ? winner == 2 : bOut ? winner == 1 : winner != 0) << winner;
        EXPECT_EQ(errA.empty() + errB.empty() + aOut + bOut, 2) << "one line for the loser, none for the other";
    }
}

TEST(BadInputTest, FileHeldInExclusiveModeIsNotReadStale) {
    TempDir dir, scratch;
    const std::string file = settingsFile(dir);
    // Another program keeps the file locked and has changed Keep since: what
    // the file itself holds is older than the truth.
    // Read first: closing any descriptor of the file would drop this process's locks.
    const auto before = readAll(file);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                           " UPDATE settings SET ival = 8 WHERE key = 'Keep'; COMMIT",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const Program p = runProgram(
        headless({"--store", file, "--script", script(dir, "check.qa", "print store int Keep\nstore set-int Keep 1\nframes 2\n")}),
        scratch.path);
    // The holder's change is still in its log, so the file is as it was,
    // unless the second program wrote to it.
    EXPECT_EQ(readAll(file), before);
    sqlite3_close(db);
    EXPECT_EQ(p.status, 0) << p.out << p.err;
    const auto err = lines(p.err);
    ASSERT_EQ(err.size(), 1u) << p.err << p.out;
    EXPECT_THAT(err[0], HasSubstr(file + " is in use by another program (process " + std::to_string(getpid()) + ")"));
    EXPECT_THAT(p.out, HasSubstr("store int Keep = 0")) << "read a stale value";
    auto after = cw::SqliteStore::open(file);
    EXPECT_EQ(after.store->getInt("Keep"), 8);
}

// What a save in the main scene showed: the two notices and the not-saved text.
const char* kSaveScript =
    "frames 2\ncall SaveLoad.SaveGame\nframes 1\nprint active SaveLoad.savedCanvas\n"
    "print active SaveLoad.notSavedCanvas\nprint text SaveLoad.notSavedText\n";

TEST(BadInputTest, SaveNoticeTellsWhatHappenedToTheSave) {
    struct Way {
        const char* name;
        // Makes the store (holding Done = 1, so the screens show at once) and
        // the way the program runs on it; returns the --store path.
        std::function<std::string(const TempDir& dir, reliability::RunAs& as)> setup;
        bool saved;
        const char* says;
    };
    auto done = [](const std::string& file) {
        auto opened = cw::SqliteStore::open(file);
        opened.store->setInt("Done", 1);
        EXPECT_TRUE(opened.store->commitDurable());
    };
    const Way ways[] = {
        {"a working disk",
         [&](const TempDir& d, reliability::RunAs&) {
             done(d.file("s.sqlite"));
             return d.file("s.sqlite");
         },
         true, "text SaveLoad.notSavedText = Not saved\n"},
        {"a read-only file",
         [&](const TempDir& d, reliability::RunAs& as) {
             done(d.file("s.sqlite"));
             chmod(d.file("s.sqlite").c_str(), 0444);
             // Root writes through permission bits: the program runs as nobody then.
             if (geteuid() == 0) as.nobody();
             else chmod(d.path.c_str(), 0555);
             return d.file("s.sqlite");
         },
         false, "Not saved: the settings file is read-only\nChanges this session will not be kept"},
    };
    for (const Way& w : ways) {
        TempDir dir, scratch;
        chmod(scratch.path.c_str(), 0777);
        chmod(dir.path.c_str(), 0755);
        reliability::RunAs as;
        const std::string file = w.setup(dir, as);
        const std::string s = scratch.file("save.qa");
        writeAll(s, kSaveScript);
        const Program p =
            runProgram({"--headless", "--scene", "Light", "--store", file, "--script", s}, scratch.path, "", as);
        chmod(dir.path.c_str(), 0755);
        EXPECT_EQ(p.status, 0) << w.name << "\n" << p.out << p.err;
        EXPECT_THAT(p.out, HasSubstr(std::string("active SaveLoad.savedCanvas = ") + (w.saved ? "1" : "0"))) << w.name;
        EXPECT_THAT(p.out, HasSubstr(std::string("active SaveLoad.notSavedCanvas = ") + (w.saved ? "0" : "1")))
            << w.name;
        EXPECT_THAT(p.out, HasSubstr(w.says)) << w.name << "\n" << p.out;
    }
}

TEST(BadInputTest, SaveNoticeInASecondProgram) {
    TempDir dir, scratch, scratch2;
    const std::string file = settingsFile(dir);
    {
        auto opened = cw::SqliteStore::open(file);
        opened.store->setInt("Done", 1);
        ASSERT_TRUE(opened.store->commitDurable());
    }
    Background first({"--headless", "--assets", kRunnerAssets, "--store", file, "--script", "-"}, scratch);
    first.send("frames 1\nprint store int Done\n");
    ASSERT_TRUE(first.waitFor("store int Done = 1"));
    const std::string s = scratch2.file("save.qa");
    writeAll(s, kSaveScript);
    const Program p = runProgram({"--headless", "--scene", "Light", "--store", file, "--script", s}, scratch2.path);
    EXPECT_EQ(first.finish(), 0);
    EXPECT_EQ(p.status, 0) << p.out << p.err;
    EXPECT_THAT(p.out, HasSubstr("active SaveLoad.savedCanvas = 0"));
    EXPECT_THAT(p.out, HasSubstr("Not saved: another program is using the settings file\n"
                                 "Changes this session will not be kept"));
}

TEST(BadInputTest, SaveOnAFullDiskIsRetriedUntilItLands) {
    reliability::SmallDisk disk("512k");
    if (!disk.mounted) GTEST_SKIP() << "needs a small tmpfs (root); the retry itself is unit-tested";
    TempDir scratch;
    const std::string file = disk.mountPoint + "/s.sqlite";
    {
        auto opened = cw::SqliteStore::open(file);
        opened.store->setInt("Done", 1);
        ASSERT_TRUE(opened.store->commitDurable());
    }
    Background game({"--headless", "--scene", "Light", "--store", file, "--script", "-"}, scratch);
    game.send("frames 2\nprint scene\n");
    ASSERT_TRUE(game.waitFor("scene = Light"));
    disk.fill(0);
    game.send("call SaveLoad.SaveGame\nframes 1\nprint active SaveLoad.savedCanvas\n"
              "print text SaveLoad.notSavedText\n");
    ASSERT_TRUE(game.waitFor("The game keeps trying")) << readAll(game.outFile);
    EXPECT_THAT(readAll(game.outFile), HasSubstr("active SaveLoad.savedCanvas = 0\n"
                                                 "text SaveLoad.notSavedText = Not saved yet: the disk is full\n"));
    disk.unfill();
    game.send("seconds 2.5\nprint active SaveLoad.savedCanvas\n"
              "print logcount \"SaveLoad: the save is on disk now\"\n");
    ASSERT_TRUE(game.waitFor("on disk now\" = ")) << readAll(game.outFile);
    const std::string out = readAll(game.outFile);
    EXPECT_THAT(out, HasSubstr("The game keeps trying\nactive SaveLoad.savedCanvas = 1\n"));
    EXPECT_THAT(out, HasSubstr("on disk now\" = 1"));
    EXPECT_EQ(game.finish(), 0) << out;
    auto after = cw::SqliteStore::open(file);
    EXPECT_EQ(after.store->getInt("IsPlayerSaved"), 1) << "the save never reached the file";
}

} // namespace
