// session_test.cpp — a session's player settings and its one pause path.
//
//   SessionBackgroundTest  "save when the game goes to the background": on, off, a
//                          dead castaway, the opening scene; the store is durable after
//   SessionPrefsTest       the settings file beside the store, a damaged one reported once
#include "platform/player_prefs.h"
#include "platform/sqlite_store.h"
#include "runner/script.h"
#include "runner/session.h"
#include "support/play_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace cw {
namespace {

namespace fs = std::filesystem;

class SessionBackgroundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("castaway_bg_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        store = (dir / "castaway.sqlite").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    void writePrefs(bool saveOnBackground) {
        PlayerPrefs p;
        p.saveOnBackground = saveOnBackground;
        std::ofstream(prefsPathFor(store)) << formatPrefs(p);
    }
    /// Plays `script` on `scene`; returns the runner's output.
    std::string play(const std::string& scene, const std::string& script) {
        return testing::playRun(diag, scene, store, script);
    }

    fs::path dir;
    std::string store;
    std::ostringstream diag;
};

TEST_F(SessionBackgroundTest, SavesALivingCastawayOnlyWhenThePlayerChoseIt) {
    struct Case {
        const char* name;
        bool setting;
        std::string scene, before;
        int done; // the save mark afterwards
    } cases[] = {
        {"on", true, "Light", "", 1},
        {"off (the default)", false, "Light", "", 0},
        {"on, but dead", true, "Light", "set PlayerController.healthCount -2\n", 0},
        {"on, in the opening", true, "ShipScene", "", 0},
    };
    for (const Case& c : cases) {
        fs::remove(store);
        writePrefs(c.setting);
        const std::string out =
            play(c.scene, "store clear\nframes 3\nset Resources.woodResource 7\n" + c.before +
                              "background\n");
        EXPECT_EQ(out.find("error"), std::string::npos) << c.name << ": " << out;
        // What the system finds on disk after killing the backgrounded app.
        StoreOpenResult reopened = openStore(store);
        ASSERT_TRUE(reopened.store) << c.name;
        EXPECT_EQ(reopened.store->getInt("Done"), c.done) << c.name;
        EXPECT_EQ(reopened.store->getInt("Wood"), c.done ? 7 : 0) << c.name;
    }
}

TEST_F(SessionBackgroundTest, ADamagedSettingsFileIsReportedOnceAndKept) {
    std::ofstream(prefsPathFor(store)) << "save_in_background = maybe\n";
    play("Light", "frames 2\nbackground\n");
    const std::string said = diag.str();
    const std::string line = "castaway: the settings file " + prefsPathFor(store) +
                             " is damaged (line 1: save_in_background is not 0 or 1); using the "
                             "default settings, the file is kept\n";
    EXPECT_EQ(said, line) << "one line, and nothing saved in the background: the default is off";
    std::ifstream in(prefsPathFor(store));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "save_in_background = maybe\n");
}

} // namespace
} // namespace cw
