// tools_choys_test.cpp — the craft actions against the tool table, and the workbench.
#include "core/shared_state.h"
#include "crafting/tools_choys.h"
#include "support/game_fixture.h"

#include <string>

namespace {

using namespace game;
namespace sh = game::shared;

// Calls the craft actions directly and compares the resources, experience, tool flags, counters
// and saved keys they leave behind with an independent table. A second fixture adds physics, a
// bench volume and a screen controller, to follow the path from walking in, through the shared
// workbench flag, to the craft screen and its closing after a craft. Craft effects can be read
// straight after the call, while contacts and the screen need frames to run first.
class ToolsChoysTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadSceneText(R"({"objects": [
            {"name": "CraftCanvas", "components": [{"type": "ToolsChoys", "CraftCanvas": "CraftCanvas"}]}
        ]})");
        tools = find<ToolsChoys>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to
        // dereference a null pointer.
        ASSERT_NE(tools, nullptr);
    }
    ToolsChoys* tools = nullptr;
};

// The position is the value stored in CraftRow::flag: clubs 0 to 3, axes 4 and 5, pickaxes 6 and
// 7. Reordering this array means renumbering the table.
bool* const kFlags[] = {&sh::ToolsChoys::dubina, &sh::ToolsChoys::dubina2, &sh::ToolsChoys::dubina3,
                        &sh::ToolsChoys::dubina4, &sh::ToolsChoys::axe, &sh::ToolsChoys::axe2,
                        &sh::ToolsChoys::kirka, &sh::ToolsChoys::kirka2};

// The whole tool table, written out again here so that a typo in the game's table shows.
struct CraftRow {
    const char* name;
    // Only lambdas without captures convert to this type, so a row reaches the component through
    // its argument alone.
    void (*action)(ToolsChoys&); // a plain function: member pointers in a table trip the sanitizer build
    // Amounts the action subtracts, not stock it requires; the action itself does not compare them
    // with what is there.
    int wood, stone, iron;
    float xp;
    int flag;            // index into kFlags
    int category;        // 0 weapon, 1 axe, 2 pickaxe
    // Expected in two places after the craft: the shared counter of the category and the stored
    // value under key.
    int tier;
    const char* key;
};
const CraftRow kTable[] = {
    {"Dubina", [](ToolsChoys& t) { t.Dubina(); }, 2, 0, 0, 0.25f, 0, 0, 1, "Weapons"},
    {"Dubina2", [](ToolsChoys& t) { t.Dubina2(); }, 3, 2, 0, 0.25f, 1, 0, 2, "Weapons"},
    {"Dubina3", [](ToolsChoys& t) { t.Dubina3(); }, 4, 4, 0, 0.3f, 2, 0, 3, "Weapons"},
    {"Dubina4", [](ToolsChoys& t) { t.Dubina4(); }, 1, 1, 4, 0.35f, 3, 0, 4, "Weapons"},
    {"Axe", [](ToolsChoys& t) { t.Axe(); }, 2, 0, 0, 0.1f, 4, 1, 1, "Axes"},
    {"Axe2", [](ToolsChoys& t) { t.Axe2(); }, 2, 2, 0, 0.15f, 5, 1, 2, "Axes"},
    {"Kirka", [](ToolsChoys& t) { t.Kirka(); }, 3, 0, 0, 0.1f, 6, 2, 1, "Kirkes"},
    {"Kirka2", [](ToolsChoys& t) { t.Kirka2(); }, 3, 3, 0, 0.15f, 7, 2, 2, "Kirkes"},
};

TEST_F(ToolsChoysTest, EveryCraftActionFollowsItsRowOfTheToolTable) {
    for (const CraftRow& row : kTable) {
        SCOPED_TRACE(row.name);
        // Rows share one store, and the check below wants exactly one entry, so keys written by
        // earlier rows must go first.
        store.clearAll();
        // Ten of each covers the largest single cost, 4, and makes the expected rest easy to read:
        // Dubina4 leaves 9 wood, 9 stone and 6 iron.
        sh::Resources::woodResource = 10;
        sh::Resources::stoneResource = 10;
        sh::Resources::ironResource = 10;
        sh::PlayerController::xpCount = 0.5f;
        sh::OnVerstackEnter::onVerstackEnter = true;
        // Something of every other kind in hand and on record beforehand.
        for (bool* f : kFlags) *f = true;
        // With all flags on beforehand, the false values expected afterwards can only come from
        // the action clearing them.
        sh::ToolsChoys::weaponBool = sh::ToolsChoys::axeBool = sh::ToolsChoys::kirkaBool = true;
        sh::ToolsChoys::weapons = 3;
        sh::ToolsChoys::axes = 2;
        sh::ToolsChoys::kirkes = 2;

        row.action(*tools);

        EXPECT_EQ(sh::Resources::woodResource, 10 - row.wood);
        EXPECT_EQ(sh::Resources::stoneResource, 10 - row.stone);
        EXPECT_EQ(sh::Resources::ironResource, 10 - row.iron);
        EXPECT_FLOAT_EQ(sh::PlayerController::xpCount, 0.5f + row.xp);
        // Exactly one flag may survive, across categories too: crafting Axe must drop the clubs
        // and pickaxes as well as axe2.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(*kFlags[i], i == row.flag) << "tool flag " << i;
        EXPECT_EQ(sh::ToolsChoys::weaponBool, row.category == 0);
        EXPECT_EQ(sh::ToolsChoys::axeBool, row.category == 1);
        EXPECT_EQ(sh::ToolsChoys::kirkaBool, row.category == 2);
        // The order must match CraftRow::category, since c indexes both arrays. Crafting Axe turns
        // 3, 2, 2 into 3, 1, 2: its own counter takes the tier and the other two keep their value.
        const int32_t counters[] = {sh::ToolsChoys::weapons, sh::ToolsChoys::axes, sh::ToolsChoys::kirkes};
        const int32_t before[] = {3, 2, 2};
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(counters[c], c == row.category ? row.tier : before[c]) << "counter " << c;
        EXPECT_EQ(store.getInt(row.key), row.tier);
        EXPECT_EQ(store.snapshot().size(), 1u) << "only the category's key is written";
        EXPECT_FALSE(sh::OnVerstackEnter::onVerstackEnter) << "crafting closes the workbench";
        EXPECT_FALSE(sh::ToolsChoys::craftBool);
    }
}

// A craft assigns its tier instead of taking the maximum, so Dubina after Dubina3 moves both
// counter and saved value from 3 down to 1. The four crafts use 10 wood and 6 stone, well within
// the 20 given.
TEST_F(ToolsChoysTest, TheCounterRecordsTheLastCraftedTierNotTheHighest) {
    sh::Resources::woodResource = 20;
    sh::Resources::stoneResource = 20;
    tools->Dubina3();
    EXPECT_EQ(sh::ToolsChoys::weapons, 3);
    tools->Dubina();
    EXPECT_EQ(sh::ToolsChoys::weapons, 1);
    EXPECT_EQ(store.getInt("Weapons"), 1);
    tools->Axe2();
    tools->Axe();
    EXPECT_EQ(store.getInt("Axes"), 1);
}

// Dubina4 costs 1 wood, 1 stone and 4 iron, and starting from zero these become the negative
// stocks below. A caller that wants a level or price to matter has to test it before calling the
// action.
TEST_F(ToolsChoysTest, AnActionTestsNothingAndMayDriveCountersBelowZero) {
    sh::PlayerController::playerLVL = 0;
    tools->Dubina4(); // nothing in the inventory, level 0
    EXPECT_TRUE(sh::ToolsChoys::dubina4);
    EXPECT_EQ(sh::Resources::woodResource, -1);
    EXPECT_EQ(sh::Resources::stoneResource, -1);
    EXPECT_EQ(sh::Resources::ironResource, -4);
}

// The workbench with a player who walks in and out, and the screen controller
// that shows the craft screen from the workbench flag.
class WorkbenchTest : public test::GameFixture {
protected:
    // The trigger is 3 wide around x = 10 and so covers 8.5 to 11.5. The player at 0 and the crate
    // at -20 both start outside, so moving either to 10 is a fresh entry. The craft screen starts
    // hidden and is shown by the screen controller.
    void SetUp() override {
        GameFixture::SetUp();
        loadSceneText(R"({"objects": [
            {"name": "Player", "tag": "Player", "position": [0, 0, 0], "components": [
                {"type": "RigidBody"},
                {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}]},
            {"name": "Crate", "tag": "Axe", "position": [-20, 0, 0], "components": [
                {"type": "RigidBody"},
                {"type": "BoxCollider", "size": [0.5, 0.5, 0.5], "center": [0, 0.25, 0]}]},
            {"name": "Workbench", "position": [10, 0, 0], "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 3], "center": [0, 1, 0]},
                {"type": "OnVerstackEnter"}]},
            {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
                {"name": "CraftCanvas", "active": false,
                 "components": [{"type": "ToolsChoys", "CraftCanvas": "HUD/CraftCanvas"}]}]},
            {"name": "Screens", "components": [{"type": "CanvasContoller", "craftCanvas": "HUD/CraftCanvas"}]}
        ]})");
        // Lets the scene run with everybody outside the volume before a test moves anything.
        frames(2);
    }
    // Jumps straight to x with y and z at 0, without crossing the space between. The two frames
    // give the physics time to report the contact and the controller time to react to the flag.
    void walkTo(const char* name, float x) {
        object(name)->setPosition({x, 0, 0});
        frames(2);
    }
    bool craftScreen() const { return object("HUD/CraftCanvas")->activeSelf(); }
};

TEST_F(WorkbenchTest, CraftingClosesTheScreenAndTheBenchMustBeEnteredAgain) {
    walkTo("Player", 10);
    // Fatal checks, because a screen that never opened would make the later "closed" expectations
    // pass without proving anything.
    ASSERT_TRUE(sh::OnVerstackEnter::onVerstackEnter);
    ASSERT_TRUE(craftScreen());
    find<ToolsChoys>()->Dubina();
    frames(1);
    EXPECT_FALSE(craftScreen());
    frames(30); // still standing in the volume: staying does not reopen it
    EXPECT_FALSE(craftScreen());
    // The flag is raised by entering, not by being inside, so the player has to leave the volume
    // before a second entry can count.
    walkTo("Player", 0);
    walkTo("Player", 10);
    EXPECT_TRUE(craftScreen());
}

// Leaving does not clear the flag, and the screen follows the flag rather than the player's
// position. In the test above it is crafting that clears it.
TEST_F(WorkbenchTest, WalkingAwayLeavesTheScreenOpen) {
    walkTo("Player", 10);
    walkTo("Player", 0);
    EXPECT_TRUE(sh::OnVerstackEnter::onVerstackEnter);
    EXPECT_TRUE(craftScreen());
}

TEST_F(WorkbenchTest, OnlyThePlayerOpensTheBench) {
    // The crate has a rigid body and a collider and goes to the same spot as the player does, but
    // its tag is "Axe", so the flag must stay down.
    walkTo("Crate", 10);
    EXPECT_FALSE(sh::OnVerstackEnter::onVerstackEnter);
    EXPECT_FALSE(craftScreen());
}

} // namespace
