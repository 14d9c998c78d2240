// cli_test.cpp — the command line (parsed in-process) and the real program run
// headless: exit statuses, its output lines, and byte-identical runs.
#include "app/startup/cli.h"

#include "engine/ads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Checks the command line at two levels. The AppOptions tests call the parser and runMain inside
// the test process, where option fields and error texts can be compared directly. The ProgramTest
// tests start the built program through the shell, each in its own temporary directory, and judge
// it by exit status and captured output. There, run overwrites out and err each time, so a test
// that needs an earlier result has to copy it first.
struct Parsed {
    bool ok;
    cw::AppOptions opts;
    std::string error;
};

// Puts the program name in front, as argv[0], so an empty list still gives an argc of 1. The
// insertion comes before the pointers are collected, because it may move the strings; args is a
// local copy, so they stay valid during the call.
Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "castaway");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    Parsed p;
    p.ok = cw::parseAppOptions(int(argv.size()), argv.data(), p.opts, &p.error);
    return p;
}

TEST(AppOptions, DefaultsAndEveryOption) {
    Parsed d = parse({});
    ASSERT_TRUE(d.ok);
    EXPECT_FALSE(d.opts.headless);
    EXPECT_EQ(d.opts.scene, "StartScene");
    EXPECT_EQ(d.opts.seed, 1u);
    EXPECT_FLOAT_EQ(d.opts.dt, 1.0f / 60);
    EXPECT_EQ(d.opts.adGameId, cw::defaultAdGameId());
    EXPECT_EQ(d.opts.frames, -1);
    EXPECT_EQ(d.opts.storePath, "");

    // The values for seed, dt, scene and frames differ from the defaults checked above, so an
    // option that was accepted but ignored would show. The lone "-" after --script has to be read
    // as a value, although it starts like an option.
    Parsed p = parse({"--headless", "--store", "a.sqlite", "--seed", "42", "--dt", "0.02", "--script",
                      "-", "--scene", "Light", "--assets", "data", "--ad-game-id", "7654321",
                      "--screenshot", "s.png", "--frames", "10", "--record", "r.txt", "--fullscreen",
                      "--width", "800", "--height", "600"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.opts.headless);
    EXPECT_EQ(p.opts.storePath, "a.sqlite");
    EXPECT_EQ(p.opts.seed, 42u);
    EXPECT_FLOAT_EQ(p.opts.dt, 0.02f);
    EXPECT_EQ(p.opts.scriptPath, "-");
    EXPECT_EQ(p.opts.scene, "Light");
    EXPECT_EQ(p.opts.assetsDir, "data");
    EXPECT_EQ(p.opts.adGameId, "7654321");
    EXPECT_EQ(p.opts.screenshotPath, "s.png");
    EXPECT_EQ(p.opts.frames, 10);
    EXPECT_EQ(p.opts.recordPath, "r.txt");
    EXPECT_TRUE(p.opts.fullscreen);
    EXPECT_EQ(p.opts.width, 800);
    EXPECT_EQ(p.opts.height, 600);
    EXPECT_TRUE(parse({"--help"}).opts.help);
}

TEST(AppOptions, ABadCommandLineIsOneClearLine) {
    // Each row has one mistake and the exact message for it. "-1" after --seed is a value out of
    // range, not an unknown option. 1e-45 is above zero, yet below the limit of 0.0001. In the row
    // with raw bytes, the escape character and 0xff come back as the visible text \x1b and \xff,
    // so they cannot act on a terminal.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--x"}, "castaway: unknown option '--x' (see --help)"},
        {{"--headless", "-v"}, "castaway: unknown option '-v' (see --help)"},
        {{"script.qa"}, "castaway: unexpected argument 'script.qa' (see --help)"},
        {{"--seed"}, "castaway: option '--seed' needs a value (see --help)"},
        {{"--seed", "-1"}, "castaway: --seed needs a whole number from 0 to 4294967295, got '-1' (see --help)"},
        {{"--seed", "1x"}, "castaway: --seed needs a whole number from 0 to 4294967295, got '1x' (see --help)"},
        {{"--dt", "0"}, "castaway: --dt needs a frame time from 0.0001 to 1 seconds, got '0' (see --help)"},
        {{"--dt", "fast"}, "castaway: --dt needs a frame time from 0.0001 to 1 seconds, got 'fast' (see --help)"},
        {{"--dt", "1e-45"}, "castaway: --dt needs a frame time from 0.0001 to 1 seconds, got '1e-45' (see --help)"},
        {{"--dt", "1.5"}, "castaway: --dt needs a frame time from 0.0001 to 1 seconds, got '1.5' (see --help)"},
        {{"--x\x1b[2J\xff"}, "castaway: unknown option '--x\\x1b[2J\\xff' (see --help)"},
        {{"--frames", "-3"}, "castaway: --frames needs a whole number of frames, got '-3' (see --help)"},
        {{"--width", "10"}, "castaway: --width needs pixels from 64 to 16384, got '10' (see --help)"},
        {{"--store", ""}, "castaway: --store needs a file name (see --help)"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        EXPECT_FALSE(p.ok) << c.error;
        // The whole text is compared, so a line break inside or after the message would fail; the
        // program adds the final one when it prints.
        EXPECT_EQ(p.error, c.error);
    }
}

TEST(AppOptions, RunMainHandsWindowedRunsToTheDesktopEntry) {
    // The entry is shared by the whole process, and the function set below refers to the local
    // seen. It must be put back before this test returns. The checks in between are EXPECTs, which
    // carry on after a failure, so the last line is still reached.
    auto saved = cw::desktopEntry();
    cw::AppOptions seen;
    cw::desktopEntry() = [&](const cw::AppOptions& o) {
        seen = o;
        return 7;
    };
    // Named strings, because argv needs writable characters that live as long as the calls.
    std::string a0 = "castaway", a1 = "--width", a2 = "800";
    char* argv[] = {a0.data(), a1.data(), a2.data()};
    // The 7 has no meaning of its own; getting it back shows that runMain passes on the entry's
    // result.
    EXPECT_EQ(cw::runMain(3, argv), 7);
    EXPECT_EQ(seen.width, 800);
    cw::desktopEntry() = nullptr;
    testing::internal::CaptureStderr();
    // With a count of 1 only the program name is read, so this is a windowed run with default
    // options and no entry to hand it to.
    EXPECT_EQ(cw::runMain(1, argv), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "castaway: this build has no desktop frontend; use --headless\n");
    cw::desktopEntry() = saved;
}

// --- the real program ------------------------------------------------------------------

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // files. Process ids are reused, so anything left under the same name is removed first.
        dir = fs::temp_directory_path() /
              ("castaway_cli_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        fs::create_directories(p.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the program is started.
        std::ofstream(p) << text;
        return p.string();
    }
    // A file that cannot be opened reads as an empty string.
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    /// Runs the program with `args` (shell words); fills out/err, returns the exit status.
    int run(const std::string& args, const std::string& stdinFile = "/dev/null") {
        // The file paths are quoted here, but args goes in as it is, so callers quote their own
        // paths. Input comes from /dev/null by default, so a program that reads it meets the end
        // at once and does not wait for a terminal.
        std::string cmd = std::string("'") + CASTAWAY_BINARY + "' " + args + " <'" + stdinFile +
                          "' >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
        int rc = std::system(cmd.c_str());
        out = slurp(dir / "out");
        err = slurp(dir / "err");
        // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as
        // 512 and is unpacked here. The -1 stands for a command that did not exit normally, a
        // value no real exit status can have.
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    // Keeps the saved game in the test's directory and takes the assets from the test data. Runs
    // that name the same store share its saved state, so a test that needs a fresh start passes
    // another name.
    std::string headless(const std::string& store = "store.sqlite") {
        return "--headless --store '" + (dir / store).string() +
               "' --assets '" + CASTAWAY_TEST_DATA + "/runner/assets'";
    }

    fs::path dir;
    std::string out, err;
};

TEST_F(ProgramTest, ExitStatusFollowsTheExpects) {
    std::string pass = write("pass.qa", "frames 1\nexpect scene == StartScene\n");
    EXPECT_EQ(run(headless() + " --script '" + pass + "'"), 0) << out << err;
    EXPECT_EQ(out, "1 passed, 0 failed\n");

    std::string failing = write("fail.qa", "expect scene == StartScene\n\nexpect count RigidBody == 2\n");
    EXPECT_EQ(run(headless() + " --script '" + failing + "'"), 1);
    EXPECT_EQ(out, "FAIL line 3: count RigidBody == 2 (got 1)\n1 passed, 1 failed\n");

    // A script error alone makes the status 1, even though the summary counts no failed expect.
    std::string erroring = write("error.qa", "frames many\n");
    EXPECT_EQ(run(headless() + " --script '" + erroring + "'"), 1);
    EXPECT_EQ(out, "error: line 1: bad number 'many' (a whole number is needed)\n0 passed, 0 failed\n");
}

TEST_F(ProgramTest, ScriptFromStandardInputAndWarmUpFrames) {
    // The script runs no frames itself, so the 4 in the dump can only come from the warm-up frames
    // of --frames, played before the script.
    std::string script = write("in.qa", "dump\n");
    EXPECT_EQ(run(headless() + " --frames 4 --script -", script), 0) << err;
    EXPECT_THAT(out, HasSubstr("\"frame\":4,"));
}

TEST_F(ProgramTest, CommandLineAndStartupErrors) {
    // Status 2 marks a command line that cannot be used, and status 1 a run that was accepted and
    // then failed, as with the script, scene and asset cases further down.
    EXPECT_EQ(run("--headless --bogus"), 2);
    EXPECT_EQ(err, "castaway: unknown option '--bogus' (see --help)\n");
    EXPECT_EQ(out, "");

    EXPECT_EQ(run("--help"), 0);
    EXPECT_THAT(out, StartsWith("usage: castaway"));

    EXPECT_EQ(run(headless() + " --screenshot shot.png"), 2);
    EXPECT_EQ(err, "castaway: --screenshot needs a window; run without --headless\n");

    std::string missing = (dir / "missing.qa").string();
    EXPECT_EQ(run(headless() + " --script '" + missing + "'"), 1);
    EXPECT_EQ(out, "error: line 0: cannot read script '" + missing +
                       "': No such file or directory\n0 passed, 0 failed\n");

    EXPECT_EQ(run(headless() + " --scene Nowhere"), 1);
    EXPECT_THAT(err, StartsWith("castaway: scene Nowhere: no scene file "));

    write("broken/scenes/StartScene.json", "{\"objects\": [\n  {\"name\": \"A\",}\n]}\n");
    EXPECT_EQ(run("--headless --store '" + (dir / "s.sqlite").string() + "' --assets '" +
                  (dir / "broken").string() + "'"),
              1);
    EXPECT_THAT(err, StartsWith("castaway: " + (dir / "broken/scenes/StartScene.json").string() +
                                ":2:16: syntax error"));
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(ProgramTest, TwoRunsOfOneScriptPrintTheSameBytes) {
    std::string script = write("det.qa", R"(
frames 3
goto BoxCollider
seconds 0.75
set PlayerController.healthCount 0.3
shift 0.5 0 0.5 33
frames 2
dump
scene Cove
frames 1
dump
)");
    // The two runs share seed and script but have separate stores; with one store, the second run
    // would start from whatever the first had saved.
    ASSERT_EQ(run(headless("a.sqlite") + " --seed 9 --script '" + script + "'"), 0) << out << err;
    std::string first = out;
    ASSERT_EQ(run(headless("b.sqlite") + " --seed 9 --script '" + script + "'"), 0) << out << err;
    EXPECT_EQ(out, first);
    // Equal output alone could also come from two runs that stopped early, so this checks that the
    // script got as far as the dump in the second scene.
    EXPECT_THAT(first, HasSubstr("\"scene\":\"Cove\""));
}

} // namespace
