// build_resurces_test.cpp — a build menu entry: labels, colours, lock, the one-frame lag.
#include "building/build_resurces.h"
#include "core/shared_state.h"
#include "support/game_fixture.h"

#include <gtest/gtest.h>

namespace {

namespace shared = game::shared;

// Loads a one-entry build menu from scene text, then steps frames to watch how the entry reacts to
// the shared wood, stone and player level. Each test calls entry() first, sets the shared values,
// and runs frames before it looks at the button, the labels or the lock. Timing is the main
// subject: resource changes show on the next frame, while the button follows the level result that
// was stored one frame earlier.
class BuildResurcesTest : public test::GameFixture {
protected:
    // The button starts out not interactable, so a true usable() proves that the entry switched it
    // on. lvlBool is the level result the entry holds before its first frame; passing true opens
    // the level gate for that frame whatever buildLVL says.
    void entry(int buildLVL, int wood, int stone, bool lvlBool = false) {
        loadSceneText(R"({"objects": [
            {"name": "Menu", "components": [{"type": "Canvas"}], "children": [
              {"name": "Entry", "components": [{"type": "RectTransform"}, {"type": "Image"},
                  {"type": "Button", "interactable": false},
                  {"type": "BuildResurces", "buildLVL": )" + std::to_string(buildLVL) +
                      R"(, "wood": )" + std::to_string(wood) + R"(, "stone": )" +
                      std::to_string(stone) + R"(, "lvlBool": )" + (lvlBool ? "true" : "false") +
                      R"(, "Button": "Menu/Entry", "woodText": "Menu/Entry/Wood", "stoneText": "Menu/Entry/Stone",
                      "lvlText": "Menu/Entry/Lvl", "lvlImage": "Menu/Entry/Badge", "lockImage": "Menu/Entry/Lock"}],
               "children": [
                  {"name": "Wood", "components": [{"type": "Text"}]},
                  {"name": "Stone", "components": [{"type": "Text"}]},
                  {"name": "Lvl", "components": [{"type": "Text"}]},
                  {"name": "Badge"}, {"name": "Lock"}]}]}]})");
        e = find<game::BuildResurces>();
        ASSERT_NE(e, nullptr);
    }
    [[nodiscard]] bool usable() const { return e->Button->interactable; }
    // True only while the lock and the badge both show, since the entry is meant to switch the two
    // together.
    [[nodiscard]] bool locked() const {
        return object("Menu/Entry/Lock")->activeSelf() && object("Menu/Entry/Badge")->activeSelf();
    }
    game::BuildResurces* e = nullptr;
};

TEST_F(BuildResurcesTest, LabelsAreFilledOnceAtStart) {
    entry(2, 4, 0);
    frames(1);
    EXPECT_EQ(e->woodText->text, "4");
    EXPECT_EQ(e->stoneText->text, "0");
    EXPECT_EQ(e->lvlText->text, "LVL 2");
}

// A need is met when the stock is at least the amount asked for, and one unmet need is enough to
// turn the button off. With 4/2 needed and 3/2 in stock, the wood label goes red, the stone label
// stays white and the button is off.
TEST_F(BuildResurcesTest, NeedsColourAndGateTheButton) {
    const cw::Color red{1, 0, 0, 1}, white = cw::Color::white();
    struct Case {
        int wood, stone, haveWood, haveStone;
        bool woodOk, stoneOk;
    } cases[] = {
        {4, 2, 4, 2, true, true},   // exactly enough
        {4, 2, 3, 2, false, true},
        {4, 2, 4, 1, true, false},
        {3, 0, 3, 0, true, true},   // no stone needed: white at 0
        {0, 0, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.wood << "/" << c.stone << " with " << c.haveWood
                                          << "/" << c.haveStone);
        // Level 0 with lvlBool true keeps the level gate open in the first frame, so the resources
        // alone decide the button. The scene is loaded afresh for each case, and no button state
        // or colour carries over.
        entry(0, c.wood, c.stone, true);
        shared::Resources::woodResource = c.haveWood;
        shared::Resources::stoneResource = c.haveStone;
        frames(1);
        EXPECT_EQ(e->woodText->color, c.woodOk ? white : red);
        EXPECT_EQ(e->stoneText->color, c.stoneOk ? white : red);
        EXPECT_EQ(usable(), c.woodOk && c.stoneOk);
        EXPECT_FALSE(locked()) << "level 0 is never locked";
    }
}

TEST_F(BuildResurcesTest, SpendingTurnsTheEntryOffOnTheNextFrame) {
    entry(0, 4, 2, true);
    shared::Resources::woodResource = 4;
    shared::Resources::stoneResource = 2;
    frames(1);
    EXPECT_TRUE(usable());
    // Stock falls from 4/2 to 0/0, below the need, yet the button keeps its old state because the
    // entry compares amounts in its frame hook and not when the shared values change.
    shared::Resources::woodResource -= 4;
    shared::Resources::stoneResource -= 2;
    EXPECT_TRUE(usable()) << "nothing changes until the entry's frame hook";
    frames(1);
    EXPECT_FALSE(usable());
    EXPECT_EQ(e->woodText->color, (cw::Color{1, 0, 0, 1}));
}

TEST_F(BuildResurcesTest, LevelUpUnlocksAtOnceAndEnablesOneFrameLater) {
    entry(3, 0, 0);
    shared::PlayerController::playerLVL = 2;
    // Level 2 is below the required 3, so the entry settles as locked and unusable before the
    // level-up.
    frames(2);
    EXPECT_TRUE(locked());
    EXPECT_FALSE(usable());

    // Level 3 meets the requirement exactly. In the next frame the button still uses the stored
    // false, while the new test hides the lock; the frame after that reads the stored true and
    // enables the button.
    shared::PlayerController::playerLVL = 3;
    frames(1);
    EXPECT_FALSE(locked()) << "lock and badge go in the same frame";
    EXPECT_FALSE(usable()) << "the button still follows the previous frame's level test";
    frames(1);
    EXPECT_TRUE(usable());
}

// The same lag seen from the other side: the stored true enables the button in frame one although
// level 5 is not reached, and the result computed in that frame turns it off in frame two.
TEST_F(BuildResurcesTest, FirstFrameUsesTheSceneLevelResult) {
    entry(5, 0, 0, true); // the scene claims the level is met
    frames(1);
    EXPECT_TRUE(usable()) << "first frame: the scene's lvlBool";
    EXPECT_TRUE(locked());
    frames(1);
    EXPECT_FALSE(usable());
}

} // namespace
