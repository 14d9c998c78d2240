// determinism_test.cpp — a recorded random session replays with the same state
// hash every second of game time, in-process and through the real program.
//
//   DeterminismTest.MonkeySessionReplaysHashForHash   record and replay in-process
//   DeterminismTest.ProgramRecordsWhatItReplays       --record on the command line
//   DeterminismTest.FrontendInputWithUnevenFramesReplays  a frontend's own input
//                                                     and real frame times
//   DeterminismTest.SettingsThatChangeThePlayReplayWithTheRecord  Relaxed and
//                                                     aim assist go with the record
//   DeterminismTest.AChangedHashIsCaught              a record altered in one
//                                                     second fails on that line
//   DeterminismTest.TheRecordKeepsInputAndLeavesOutQueries  what a script line
//                                                     puts in the record
#include "engine/ads.h"
#include "platform/player_prefs.h"
#include "runner/record.h"
#include "runner/scene_query.h"
#include "runner/script.h"
#include "runner/session.h"

#include "reliability/reliability_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using reliability::readAll;
using reliability::runProgram;
using reliability::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Plays `seconds` of the monkey on the island and records it to `record`.
void recordMonkey(const TempDir& dir, const std::string& record, double seconds, uint32_t seed) {
    cw::AppOptions o;
    o.headless = true;
    o.scene = "Light";
    o.seed = 9;
    o.storePath = dir.file("recording.sqlite");
    std::ostringstream diag, out;
    cw::GameSession s(&diag);
    std::string err;
    ASSERT_TRUE(s.open(o, &err)) << err;
    auto rec = cw::InputRecorder::open(record, &err);
    ASSERT_TRUE(rec) << err;
    rec->begin(s, o);
    s.setRecorder(rec.get());
    cw::ScriptRunner runner(s, out);
    runner.runLine("frames 1", 1);
    runner.runLine("monkey " + std::to_string(seconds) + " " + std::to_string(seed), 2);
    rec->finish(s);
    s.setRecorder(nullptr);
    ASSERT_FALSE(rec->failed());
    ASSERT_THAT(out.str(), HasSubstr("monkey: "));
}

struct Replay {
    int passed = 0, failed = 0, errors = 0;
    std::string out;
};

// Plays a record back in this process, as --replay does (its options, a fresh store).
Replay replayInProcess(const TempDir& dir, const std::string& record) {
    Replay r;
    cw::AppOptions o;
    std::string err;
    if (!cw::readRecordArgs(record, o, &err)) {
        ADD_FAILURE() << err;
        return r;
    }
    o.headless = true;
    o.storePath = dir.file("replay.sqlite");
    std::ostringstream diag, out;
    cw::GameSession s(&diag);
    if (!s.open(o, &err)) {
        ADD_FAILURE() << err;
        return r;
    }
    cw::ScriptRunner runner(s, out);
    EXPECT_TRUE(runner.runFile(record));
    r.passed = runner.passed();
    r.failed = runner.failed();
    r.errors = runner.errors();
    r.out = out.str();
    return r;
}

// (Records made in this test program replay here: its registry also holds the
// tests' own probe classes, which the state hash covers too.)
TEST(DeterminismTest, MonkeySessionReplaysHashForHash) {
    TempDir dir;
    const std::string record = dir.file("session.qa");
    recordMonkey(dir, record, 30, 5);
    const std::string text = readAll(record);
    const int hashes = countOf(text, "expect hash == ");
    ASSERT_GE(hashes, 30) << text;
    EXPECT_GE(countOf(text, "\ntap "), 1) << "the monkey tapped no button";

    Replay r = replayInProcess(dir, record);
    EXPECT_EQ(r.passed, hashes) << r.out;
    EXPECT_EQ(r.failed, 0) << r.out;
    EXPECT_EQ(r.errors, 0) << r.out;
}

TEST(DeterminismTest, ProgramRecordsWhatItReplays) {
    TempDir dir;
    const std::string script = dir.file("play.qa"), record = dir.file("play.record");
    reliability::writeAll(script, "frames 1\nmonkey 8 11\n");
    auto rec = runProgram({"--headless", "--scene", "Light", "--seed", "4", "--store", dir.file("s.sqlite"),
                           "--script", script, "--record", record},
                          dir.path);
    ASSERT_EQ(rec.status, 0) << rec.out << rec.err;
    const std::string text = readAll(record);
    EXPECT_THAT(text, HasSubstr("#! args: --scene Light --seed 4 "));
    const int hashes = countOf(text, "expect hash == ");
    ASSERT_GE(hashes, 8);
    auto play = runProgram({"--headless", "--replay", record}, dir.path);
    EXPECT_EQ(play.status, 0) << play.out << play.err;
    EXPECT_THAT(play.out, HasSubstr(std::to_string(hashes) + " passed, 0 failed"));
}

// What the desktop frontend does: its own input handling (keys, the joystick,
// buttons clicked) and real, uneven frame times, recorded through the typed helpers.
TEST(DeterminismTest, FrontendInputWithUnevenFramesReplays) {
    TempDir dir;
    const std::string record = dir.file("desktop.qa");
    {
        cw::AppOptions o;
        o.headless = true;
        o.scene = "Light";
        o.seed = 3;
        o.adGameId = cw::defaultAdGameId();
        o.storePath = dir.file("desktop.sqlite");
        std::ostringstream diag;
        cw::GameSession s(&diag);
        std::string err;
        ASSERT_TRUE(s.open(o, &err)) << err;
        s.store().setInt("Done", 1); // a saved game: the interface shows at once
        auto rec = cw::InputRecorder::open(record, &err);
        ASSERT_TRUE(rec) << err;
        rec->begin(s, o);
        s.setRecorder(rec.get());
        cw::Input& in = s.world().input();
        for (int i = 0; i < 400; ++i) {
            if (i % 50 == 10) {
                in.press('w');
                rec->key(true, 'w');
            }
            if (i % 50 == 30) {
                in.release('w');
                rec->key(false, 'w');
            }
            const float h = float((i / 40) % 3) - 1, v = 0.5f;
            in.joystickH = h;
            in.joystickV = v;
            rec->joystick(h, v);
            if (i == 120) {
                try {
                    cw::Button& b =
                        cw::qa::usableButton(s, "CanvasContoller.BuildCanvasOn", cw::qa::ButtonSlot::Click);
                    b.click();
                    rec->button(cw::InputRecorder::ButtonUse::Tap, "CanvasContoller.BuildCanvasOn");
                } catch (const cw::qa::ScriptError& e) {
                    FAIL() << e.message;
                }
            }
            s.frame(i % 3 == 0 ? 1.0f / 30 : 1.0f / 72);
        }
        rec->finish(s);
        s.setRecorder(nullptr);
    }
    const std::string text = readAll(record);
    EXPECT_THAT(text, HasSubstr(" dt 0.033333335\n"));
    EXPECT_THAT(text, HasSubstr("\ntap CanvasContoller.BuildCanvasOn\n"));
    const int hashes = countOf(text, "expect hash == ");
    ASSERT_GE(hashes, 8);
    Replay r = replayInProcess(dir, record);
    EXPECT_EQ(r.passed, hashes) << r.out;
    EXPECT_EQ(r.failed + r.errors, 0) << r.out;
}

// The settings that change how the game plays go with the record: a session
// played Relaxed, with aim assist chosen halfway, replays on a store whose
// settings file says otherwise (none beside it: the defaults).
TEST(DeterminismTest, SettingsThatChangeThePlayReplayWithTheRecord) {
    TempDir dir;
    const std::string record = dir.file("relaxed.qa");
    {
        cw::AppOptions o;
        o.headless = true;
        o.scene = "Light";
        o.seed = 6;
        o.storePath = dir.file("relaxed.sqlite");
        std::ostringstream diag, out;
        cw::GameSession s(&diag);
        std::string err;
        ASSERT_TRUE(s.open(o, &err)) << err;
        cw::PlayerPrefs p = s.prefs().get();
        p.relaxed = true;
        ASSERT_TRUE(s.prefs().set(p, &err)) << err;
        auto rec = cw::InputRecorder::open(record, &err);
        ASSERT_TRUE(rec) << err;
        rec->begin(s, o);
        s.setRecorder(rec.get());
        cw::ScriptRunner runner(s, out);
        runner.runLine("monkey 6 3", 1);
        p.aimAssist = true;
        p.soundVolume = 0.5f; // not how the game plays: not in the record
        ASSERT_TRUE(s.changePrefs(p, &err)) << err;
        runner.runLine("monkey 6 4", 2);
        rec->finish(s);
        s.setRecorder(nullptr);
        ASSERT_FALSE(rec->failed());
    }
    const std::string text = readAll(record);
    EXPECT_THAT(text, HasSubstr("\nsetting relaxed on\n"));
    EXPECT_THAT(text, HasSubstr("\nsetting aim_assist off\n"));
    EXPECT_THAT(text, HasSubstr("\nsetting aim_assist on\n"));
    EXPECT_EQ(countOf(text, "setting "), 3) << text;
    const int hashes = countOf(text, "expect hash == ");
    ASSERT_GE(hashes, 10);
    Replay r = replayInProcess(dir, record);
    EXPECT_EQ(r.passed, hashes) << r.out;
    EXPECT_EQ(r.failed + r.errors, 0) << r.out;
    // Without them the replay is another game: the needs fall faster.
    std::string plain = text;
    for (size_t at; (at = plain.find("setting relaxed on")) != std::string::npos;)
        plain.replace(at, std::string("setting relaxed on").size(), "# relaxed left out");
    reliability::writeAll(record, plain);
    EXPECT_GT(replayInProcess(dir, record).failed, 0);
}

TEST(DeterminismTest, AChangedHashIsCaught) {
    TempDir dir;
    const std::string record = dir.file("session.qa");
    recordMonkey(dir, record, 6, 2);
    std::string text = readAll(record);
    // Alter the third second's hash.
    size_t at = 0;
    for (int i = 0; i < 3; ++i) at = text.find("expect hash == ", at + 1);
    ASSERT_NE(at, std::string::npos);
    const size_t digit = at + std::string("expect hash == ").size();
    text[digit] = text[digit] == '0' ? '1' : '0';
    reliability::writeAll(record, text);
    Replay r = replayInProcess(dir, record);
    EXPECT_EQ(r.failed, 1) << r.out;
    EXPECT_EQ(countOf(r.out, "FAIL line "), 1) << r.out;
}

// A replay must meet the same input and nothing else: a query in the record
// would print again on replay, a line that failed would fail again, and
// walkto is kept as the stick pushes it made.
TEST(DeterminismTest, TheRecordKeepsInputAndLeavesOutQueries) {
    TempDir dir;
    cw::AppOptions o;
    o.headless = true;
    o.scene = "Light";
    o.storePath = dir.file("kept.sqlite");
    std::ostringstream diag, out;
    cw::GameSession s(&diag);
    std::string err;
    ASSERT_TRUE(s.open(o, &err)) << err;
    const std::string record = dir.file("kept.qa");
    auto rec = cw::InputRecorder::open(record, &err);
    ASSERT_TRUE(rec) << err;
    rec->begin(s, o);
    s.setRecorder(rec.get());
    cw::ScriptRunner runner(s, out);
    const char* kept[] = {"store set-int Done 1", "key down w",         "key up w",
                          "joystick 0.25 0",      "setting relaxed on", "ad ready off",
                          "teleport 0 5 0 90",    "shift 1 0 0",        "goto start"};
    const char* leftOut[] = {"print scene",    "expect scene == Light", "dump",
                             "seconds 0.1",    "walkto start 2",        "teleport 1 2",
                             "no such command"};
    int line = 0;
    for (const char* l : kept) {
        runner.runLine(l, ++line);
        runner.runLine("frames 3", ++line);
    }
    for (const char* l : leftOut)
        runner.runLine(l, ++line);
    rec->finish(s);
    s.setRecorder(nullptr);
    ASSERT_FALSE(rec->failed());
    EXPECT_EQ(runner.errors(), 2) << out.str(); // the short teleport and the unknown command

    const std::string text = readAll(record);
    size_t at = 0;
    for (const char* l : kept) {
        const size_t found = text.find(std::string("\n") + l + "\n", at);
        EXPECT_NE(found, std::string::npos) << "'" << l << "' kept in order:\n" << text;
        if (found != std::string::npos) at = found + 1;
    }
    for (const char* l : leftOut)
        EXPECT_THAT(text, Not(HasSubstr(l))) << text;
    EXPECT_THAT(text, Not(HasSubstr("walkto"))) << text;
}

} // namespace
