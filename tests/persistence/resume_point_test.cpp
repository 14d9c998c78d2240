// resume_point_test.cpp — continuing after the game was closed unseen, over
// two runs of the real game on one store file (a phone ending a game it sent
// to the background, then the player opening it again).
//
//   ResumePointTest.ContinuesWhereTheCastawayWas   vitals, level, inventory,
//        tools and place back from the start menu's Continue; the save untouched
//   ResumePointTest.WhenTheOfferIsMade             a table: a living castaway is
//        offered, a dead one, a newer Save and a new game are not; the offer is
//        for the first start menu of a run only
#include "runner/script.h"
#include "runner/session.h"
#include "support/play_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace cw {
namespace {

namespace fs = std::filesystem;

class ResumePointTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("castaway_resume_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        store = (dir / "castaway.sqlite").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    /// One run of the game on the store: `script` from `scene`; the runner's output.
    std::string play(const std::string& scene, const std::string& script) {
        return testing::playRun(diag, scene, store, script);
    }
    static bool passed(const std::string& out) {
        return out.find("error") == std::string::npos && out.find(" 0 failed") != std::string::npos;
    }

    fs::path dir;
    std::string store;
    std::ostringstream diag;
};

// The castaway's state as the first run leaves it.
constexpr const char* kPlay =
    "store clear\n"
    "frames 3\n"
    "set Resources.woodResource 3\n"
    "set PlayerController.playerLVL 2\n"
    "call SaveLoad.SaveGame\n" // the player's own save: Wood 3, level 2, the start place
    "frames 2\n"
    "set Resources.woodResource 7\n"
    "set Resources.fishResource 2\n"
    "set PlayerController.foodCount 0.5\n"
    "set PlayerController.playerLVL 4\n"
    "shift 2 0 1.5 90\n"
    "frames 2\n";

TEST_F(ResumePointTest, ContinuesWhereTheCastawayWas) {
    const std::string first = play("Light", std::string(kPlay) + "print x PlayerController\n"
                                                                 "print z PlayerController\n"
                                                                 "print yaw PlayerController\n"
                                                                 "background\n");
    ASSERT_EQ(first.find("error"), std::string::npos) << first;
    auto value = [&](const std::string& what) {
        const auto at = first.find(what + " = ");
        EXPECT_NE(at, std::string::npos) << first;
        return std::stod(first.substr(at + what.size() + 3));
    };
    const double x = value("x PlayerController"), z = value("z PlayerController");
    const double yaw = value("yaw PlayerController");

    std::ostringstream again;
    again << "frames 2\n"
             "tap SatrtCanv.StartGame\n"
             "frames 2\n"
             "expect active SatrtCanv.continueButton == 1\n"
             "tap SatrtCanv.ContinueGame\n"
             "frames 5\n"
             "expect scene == Light\n"
             "expect Resources.woodResource == 7\n"
             "expect Resources.fishResource == 2\n"
             "expect PlayerController.foodCount > 0.499\n" // less what a few frames eat
             "expect PlayerController.foodCount < 0.5\n"
             "expect PlayerController.playerLVL == 4\n"
          << "expect x PlayerController ~= " << x << "\n"
          << "expect z PlayerController ~= " << z << "\n"
          << "expect yaw PlayerController ~= " << yaw
          << "\n"
          // The player's save is as the player made it: Load still gives it.
          << "expect store int Wood == 3\n"
             "expect store int LVL == 2\n"
             "call SaveLoad.LoadGame\n"
             "expect Resources.woodResource == 3\n";
    const std::string second = play("StartScene", again.str());
    EXPECT_TRUE(passed(second)) << second;
}

TEST_F(ResumePointTest, WhenTheOfferIsMade) {
    struct Case {
        const char* name;
        std::string firstRun;   // after kPlay
        std::string beforeMenu; // in the second run, before the start menu's panel opens
        int offered;
    } cases[] = {
        {"a living castaway sent away", "background\n", "", 1},
        {"dead when sent away", "set PlayerController.healthCount -2\nframes 1\nbackground\n", "",
         0},
        {"saved after coming back", "background\nframes 2\ncall SaveLoad.SaveGame\nframes 1\n", "",
         0},
        {"a new game after a Save in the game menu",
         "background\nframes 1\ncall SaveLoad.NewGame\nframes 1\n", "", 0},
        {"back at the menu later in the same run", "background\n",
         "tap SatrtCanv.StartGame\ntap SatrtCanv.LoadGame\nframes 3\nscene StartScene\nframes 3\n",
         0},
    };
    for (const Case& c : cases) {
        fs::remove(store);
        const std::string first = play("Light", std::string(kPlay) + c.firstRun);
        ASSERT_EQ(first.find("error"), std::string::npos) << c.name << ": " << first;
        const std::string second =
            play("StartScene", "frames 2\n" + c.beforeMenu +
                                   "tap SatrtCanv.StartGame\nframes 2\n"
                                   "expect active SatrtCanv.continueButton == " +
                                   std::to_string(c.offered) + "\n");
        EXPECT_TRUE(passed(second)) << c.name << ": " << second;
    }
}

TEST_F(ResumePointTest, ANewGameFromTheMenuRetiresThePoint) {
    ASSERT_EQ(play("Light", std::string(kPlay) + "background\n").find("error"), std::string::npos);
    const std::string second = play("StartScene", "frames 2\ntap SatrtCanv.StartGame\nframes 1\n"
                                                  "tap SatrtCanv.NewGame\nframes 2\n"
                                                  "expect store int ResumeMark == 0\n");
    EXPECT_TRUE(passed(second)) << second;
    const std::string third = play("StartScene", "frames 2\ntap SatrtCanv.StartGame\nframes 2\n"
                                                 "expect active SatrtCanv.continueButton == 0\n");
    EXPECT_TRUE(passed(third)) << third;
}

} // namespace
} // namespace cw
