// craft_resources_test.cpp — a craft entry's needs, colours, lock and button gate.
#include "core/shared_state.h"
#include "crafting/craft_resources.h"
#include "support/game_fixture.h"

#include <string>

namespace {

using namespace game;
namespace sh = game::shared;

// Builds a HUD with one entry from the given needs. Lock and badge start hidden and the button
// starts disabled, so a change seen in a test was made by the component. lvlBool becomes the level
// result the entry holds before its first frame.
std::string entryScene(int lvl, int wood, int stone, int iron, bool lvlBool) {
    return R"({"objects": [{"name": "HUD", "components": [{"type": "Canvas"}], "children": [
        {"name": "Entry", "components": [{"type": "CraftResources", "craftLVL": )" +
           std::to_string(lvl) + R"(, "wood": )" + std::to_string(wood) + R"(, "stone": )" +
           std::to_string(stone) + R"(, "iron": )" + std::to_string(iron) + R"(, "lvlBool": )" +
           (lvlBool ? "true" : "false") + R"(,
             "woodText": "HUD/Entry/Wood", "stoneText": "HUD/Entry/Stone", "ironText": "HUD/Entry/Iron",
             "lvlText": "HUD/Entry/Lvl", "lockImage": "HUD/Entry/Lock", "lvlImage": "HUD/Entry/Badge",
             "button": "HUD/Entry/Craft"}],
         "children": [
            {"name": "Wood", "components": [{"type": "Text"}]},
            {"name": "Stone", "components": [{"type": "Text"}]},
            {"name": "Iron", "components": [{"type": "Text"}]},
            {"name": "Lvl", "components": [{"type": "Text"}]},
            {"name": "Lock", "active": false},
            {"name": "Badge", "active": false},
            {"name": "Craft", "components": [{"type": "Image"}, {"type": "Button", "interactable": false}]}]}]}]})";
}

class CraftResourcesTest : public test::GameFixture {
protected:
    // With lvlBool true by default, a test that isn't about levels finds the button open in the
    // first frame as soon as the materials suffice.
    void load(int lvl, int wood, int stone, int iron, bool lvlBool = true) {
        loadSceneText(entryScene(lvl, wood, stone, iron, lvlBool));
    }
    cw::Text* label(const char* n) const {
        return object(std::string("HUD/Entry/") + n)->getComponent<cw::Text>();
    }
    bool usable() const { return object("HUD/Entry/Craft")->getComponent<cw::Button>()->interactable; }
    // Reads the lock and checks on the way that the badge agrees. A mismatch is reported as a
    // failure, but the lock's state is still returned.
    bool locked() const {
        bool lock = object("HUD/Entry/Lock")->activeSelf();
        EXPECT_EQ(lock, object("HUD/Entry/Badge")->activeSelf()) << "lock and badge go together";
        return lock;
    }
};

// The needs are copied to the labels once. Changing wood from 4 to 9 afterwards leaves the label
// at "4", so code that alters a need at run time can't count on the text following.
TEST_F(CraftResourcesTest, LabelsAreFilledOnceAtStart) {
    load(3, 4, 2, 0);
    frames(1);
    EXPECT_EQ(label("Wood")->text, "4");
    EXPECT_EQ(label("Stone")->text, "2");
    EXPECT_EQ(label("Iron")->text, "0");
    EXPECT_EQ(label("Lvl")->text, "LVL 3");
    find<CraftResources>()->wood = 9;
    frames(1);
    EXPECT_EQ(label("Wood")->text, "4");
}

// Having exactly the needed amount is enough: 3/2/1 passes, while 2/2/1 fails on wood alone. A
// negative count is simply short.
TEST_F(CraftResourcesTest, EachNeedTurnsRedWhileShortAndTheButtonNeedsAll) {
    struct Case {
        int wood, stone, iron; // inventory; the entry needs 3 wood, 2 stone, 1 iron
        bool woodOk, stoneOk, ironOk;
    } cases[] = {
        {3, 2, 1, true, true, true},   {2, 2, 1, false, true, true}, {3, 1, 1, true, false, true},
        {3, 2, 0, true, true, false},  {9, 9, 9, true, true, true},  {0, 0, 0, false, false, false},
        {-1, 2, 1, false, true, true},
    };
    // Loaded once for all rows, so colours must also turn back: wood goes red at 2/2/1 and white
    // again at 3/1/1. Level 0 keeps the level test from closing the button.
    load(0, 3, 2, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wood) + "/" + std::to_string(c.stone) + "/" + std::to_string(c.iron));
        sh::Resources::woodResource = c.wood;
        sh::Resources::stoneResource = c.stone;
        sh::Resources::ironResource = c.iron;
        // One frame is enough here, since the button uses the material results of the same frame;
        // only the level result arrives late.
        frames(1);
        EXPECT_EQ(label("Wood")->color, c.woodOk ? cw::Color::white() : cw::Color::red());
        EXPECT_EQ(label("Stone")->color, c.stoneOk ? cw::Color::white() : cw::Color::red());
        EXPECT_EQ(label("Iron")->color, c.ironOk ? cw::Color::white() : cw::Color::red());
        auto* e = find<CraftResources>();
        EXPECT_EQ(e->woodBool, c.woodOk);
        EXPECT_EQ(e->stoneBool, c.stoneOk);
        EXPECT_EQ(e->ironBool, c.ironOk);
        // One short material closes the button: 3/2/0 gives two white labels, a red one and no
        // crafting.
        EXPECT_EQ(usable(), c.woodOk && c.stoneOk && c.ironOk);
    }
}

// The lock compares levels in the current frame, while the button uses the level result left by
// the frame before. The delay works both ways, so for one frame the two can disagree.
TEST_F(CraftResourcesTest, TheButtonFollowsALevelUpOneFrameLate) {
    // More wood than the 2 needed, so only the level can hold the button back.
    sh::Resources::woodResource = 5;
    sh::PlayerController::playerLVL = 1;
    load(2, 2, 0, 0, false);
    frames(1);
    EXPECT_TRUE(locked());
    EXPECT_FALSE(usable());
    sh::PlayerController::playerLVL = 2;
    frames(1);
    EXPECT_FALSE(locked()) << "the lock goes in the frame the level is reached";
    EXPECT_FALSE(usable()) << "the button still has the previous frame's level result";
    frames(1);
    EXPECT_TRUE(usable());
    sh::PlayerController::playerLVL = 1; // a load may lower it again
    // Falling from 2 to 1 mirrors the rise: the lock is back at once, and the button stays usable
    // for this one frame.
    frames(1);
    EXPECT_TRUE(locked());
    EXPECT_TRUE(usable());
    frames(1);
    EXPECT_FALSE(usable());
}

// In its first frame the button has no earlier result to use, so it takes lvlBool from the scene.
// At level 0 against 3 it is open for one frame next to a closed lock, and closes in the second.
TEST_F(CraftResourcesTest, TheFirstFrameUsesTheSceneLevelResult) {
    sh::Resources::woodResource = 5;
    load(3, 1, 0, 0, true); // level 0 against LVL 3, but the scene says the level test passed
    frames(1);
    EXPECT_TRUE(usable());
    EXPECT_TRUE(locked());
    frames(1);
    EXPECT_FALSE(usable());
}

TEST_F(CraftResourcesTest, LevelZeroEntriesAreNeverLocked) {
    load(0, 0, 0, 0, false);
    // The entry starts with a false level result. The first frame works out that level 0 meets
    // level 0, and the second passes this on to the button.
    frames(2);
    EXPECT_FALSE(locked());
    // Needs of 0 are met by an empty inventory, as the comparison includes equality.
    EXPECT_TRUE(usable());
}

} // namespace
