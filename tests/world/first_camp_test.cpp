// first_camp_test.cpp — the whole game from the first menu to a saved camp and
// back, as two runs of the program on one store.
//
//   FirstCampTest.AFirstGameIsSavedAndTheNextRunLoadsItBack
//       scripts/first_camp.qa on a fresh store (start menu, ship, opening,
//       gathering, axe, shelter, eating, drinking, save), then
//       scripts/back_to_camp.qa on the same store (start menu load, game menu
//       load); the shelter, the axe, the inventory and the castaway's place
//       printed by the second run are those the first one left.
//   FirstCampTest.TheStartMenusLoadBringsBackTheWholeSave
//       scripts/save_progress.qa saves vitals, level, inventory and tools all
//       away from a new game's; scripts/load_progress.qa, a new run on that
//       store, loads from the start menu alone and finds every one of them.
//
// The scripts use only what a player has: buttons, the joystick and walking up
// to things; the expects inside them check each step as it happens.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;
    std::string output;
    std::map<std::string, std::string> printed; // "EXPR = VALUE", the last one of each EXPR

    [[nodiscard]] double number(const std::string& expr) const {
        auto it = printed.find(expr);
        EXPECT_NE(it, printed.end()) << "the script printed no '" << expr << "'\n" << output;
        return it == printed.end() ? 0.0 : std::stod(it->second);
    }
};

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

ProgramRun play(const fs::path& store, const fs::path& script) {
    ProgramRun run;
    const std::string cmd = std::string("'") + CASTAWAY_BINARY + "' --headless --seed 1 --store " +
                            quoted(store) + " --script " + quoted(script) + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buf{};
    while (fgets(buf.data(), int(buf.size()), pipe)) run.output += buf.data();
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        if (auto eq = line.find(" = "); eq != std::string::npos)
            run.printed[line.substr(0, eq)] = line.substr(eq + 3);
    return run;
}

class FirstCampTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("castaway_first_camp_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static fs::path script(const char* name) {
        return fs::path(CASTAWAY_ASSETS_DIR).parent_path() / "tests" / "world" / "scripts" / name;
    }

    fs::path dir;
};

TEST_F(FirstCampTest, AFirstGameIsSavedAndTheNextRunLoadsItBack) {
    const fs::path store = dir / "store.sqlite";
    const ProgramRun first = play(store, script("first_camp.qa"));
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(fs::exists(store)) << "the first run left no store";

    const ProgramRun second = play(store, script("back_to_camp.qa"));
    ASSERT_EQ(second.status, 0) << second.output;

    // The second run prints the castaway's place twice: as the island comes
    // up from the start menu's load, and after the game menu's load; the last
    // value of each is the one kept.
    for (const char* expr : {"x PlayerController", "z PlayerController"})
        EXPECT_NEAR(second.number(expr), first.number(expr), 0.01) << expr;
    double yaw = std::fmod(second.number("yaw PlayerController") - first.number("yaw PlayerController") + 540.0, 360.0);
    EXPECT_NEAR(yaw, 180.0, 0.1) << "facing as it was saved";
    for (const char* expr : {"x House1", "z House1"})
        EXPECT_NEAR(second.number(expr), first.number(expr), 0.01) << "the shelter stands where it was built";
    EXPECT_EQ(second.number("Resources.woodResource"), 1) << "five wood less the shelter's four";
    EXPECT_EQ(second.number("Resources.stoneResource"), 0);
    EXPECT_EQ(second.number("Resources.bobsResource"), first.number("Resources.bobsResource"))
        << "the berries left after eating one";
    EXPECT_GT(second.number("PlayerController.waterCount"), 0.95) << "the drink was saved";
}

TEST_F(FirstCampTest, TheStartMenusLoadBringsBackTheWholeSave) {
    const fs::path store = dir / "store.sqlite";
    const ProgramRun saved = play(store, script("save_progress.qa"));
    ASSERT_EQ(saved.status, 0) << saved.output;
    const ProgramRun loaded = play(store, script("load_progress.qa"));
    ASSERT_EQ(loaded.status, 0) << loaded.output;

    // The vitals go on falling for the few frames after each, hence the margin.
    for (const char* vital : {"PlayerController.healthCount", "PlayerController.foodCount",
                              "PlayerController.waterCount", "PlayerController.energyCount"})
        EXPECT_NEAR(loaded.number(vital), saved.number(vital), 0.01) << vital;
    for (const char* kept :
         {"PlayerController.playerLVL", "Resources.woodResource", "Resources.stoneResource",
          "Resources.ironResource", "Resources.meatResource", "Resources.fishResource",
          "Resources.bobsResource", "Resources.cocosResource"})
        EXPECT_EQ(loaded.number(kept), saved.number(kept)) << kept;

    // Each tool as the store had it: the tier's flag alone, and its counter.
    const std::pair<const char*, double> tools[] = {
        {"ToolsChoys.weapons", 2}, {"ToolsChoys.dubina", 0}, {"ToolsChoys.dubina2", 1},
        {"ToolsChoys.axes", 1},    {"ToolsChoys.axe", 1},    {"ToolsChoys.kirkes", 2},
        {"ToolsChoys.kirka2", 1},
    };
    for (const auto& [expr, want] : tools) EXPECT_EQ(loaded.number(expr), want) << expr;
}

} // namespace
