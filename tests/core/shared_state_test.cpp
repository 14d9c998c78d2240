// shared_state_test.cpp — the class-wide fields: the table of initial values,
// the test reset, and their life across scene loads.
#include "core/shared_state.h"
#include "engine/registry.h"
#include "support/game_fixture.h"

#include <set>
#include <string>

namespace {

namespace s = game::shared;

// Adds nothing to the base fixture. The first test reads live values without writing any, so it
// relies on the fields being at their initial values when a test begins, whichever test ran
// before.
class SharedStateTest : public test::GameFixture {};

// The table is checked both ways: every row must exist in the registry, and every registered field
// must have a row. Adding, renaming or removing a shared field therefore means changing this table
// too.
TEST_F(SharedStateTest, EveryFieldIsReachableByNameWithItsInitialValue) {
    struct Case {
        const char* dotted;
        cw::FieldKind kind;
        // One double serves all three kinds, with 0 and 1 standing for false and true. The values
        // here are all 0 or 1, which float and double hold exactly, so the comparisons need no
        // tolerance.
        double initial;
    } cases[] = {
        {"PlayerController.playerLVL", cw::FieldKind::Int, 0},
        {"PlayerController.healthCount", cw::FieldKind::Float, 1},
        {"PlayerController.foodCount", cw::FieldKind::Float, 1},
        {"PlayerController.energyCount", cw::FieldKind::Float, 1},
        {"PlayerController.waterCount", cw::FieldKind::Float, 1},
        {"PlayerController.xpCount", cw::FieldKind::Float, 0},
        {"PlayerController.inTreeZone", cw::FieldKind::Bool, 0},
        {"PlayerController.buildingMode", cw::FieldKind::Bool, 0},
        {"PlayerController.takeCocos", cw::FieldKind::Bool, 0},
        {"PlayerController.fishing", cw::FieldKind::Bool, 0},
        {"PlayerController.reclamInt", cw::FieldKind::Int, 0},
        {"Resources.woodResource", cw::FieldKind::Int, 0},
        {"Resources.stoneResource", cw::FieldKind::Int, 0},
        {"Resources.ironResource", cw::FieldKind::Int, 0},
        {"Resources.meatResource", cw::FieldKind::Int, 0},
        {"Resources.fishResource", cw::FieldKind::Int, 0},
        {"Resources.bobsResource", cw::FieldKind::Int, 0},
        {"Resources.cocosResource", cw::FieldKind::Int, 0},
        {"Resources.worldCocosNumber", cw::FieldKind::Int, 0},
        {"ToolsChoys.dubina", cw::FieldKind::Bool, 0},
        {"ToolsChoys.dubina2", cw::FieldKind::Bool, 0},
        {"ToolsChoys.dubina3", cw::FieldKind::Bool, 0},
        {"ToolsChoys.dubina4", cw::FieldKind::Bool, 0},
        {"ToolsChoys.axe", cw::FieldKind::Bool, 0},
        {"ToolsChoys.axe2", cw::FieldKind::Bool, 0},
        {"ToolsChoys.kirka", cw::FieldKind::Bool, 0},
        {"ToolsChoys.kirka2", cw::FieldKind::Bool, 0},
        {"ToolsChoys.weaponBool", cw::FieldKind::Bool, 0},
        {"ToolsChoys.axeBool", cw::FieldKind::Bool, 0},
        {"ToolsChoys.kirkaBool", cw::FieldKind::Bool, 0},
        {"ToolsChoys.weapons", cw::FieldKind::Int, 0},
        {"ToolsChoys.axes", cw::FieldKind::Int, 0},
        {"ToolsChoys.kirkes", cw::FieldKind::Int, 0},
        {"ToolsChoys.craftBool", cw::FieldKind::Bool, 0},
        {"SaveLoad.buildingsNumber", cw::FieldKind::Int, 0},
        {"SaveLoad.kosterBuildNum", cw::FieldKind::Int, 0},
        {"SaveLoad.house1BuildNum", cw::FieldKind::Int, 0},
        {"SaveLoad.house2BuildNum", cw::FieldKind::Int, 0},
        {"SaveLoad.house3BuildNum", cw::FieldKind::Int, 0},
        {"SaveLoad.house4BuildNum", cw::FieldKind::Int, 0},
        {"SaveLoad.workshopBuildNum", cw::FieldKind::Int, 0},
        {"SaveLoad.waterCollectorBuildNum", cw::FieldKind::Int, 0},
        {"SaveLoad.towerBuildNum", cw::FieldKind::Int, 0},
        {"SaveLoad.platformBuildNum", cw::FieldKind::Int, 0},
        {"SaveLoad.woodWallBuildNum", cw::FieldKind::Int, 0},
        {"SaveLoad.woodWall2BuildNum", cw::FieldKind::Int, 0},
        {"SaveLoad.stoneWallBuildNum", cw::FieldKind::Int, 0},
        {"SaveLoad.stoneWall2BuildNum", cw::FieldKind::Int, 0},
        {"SaveLoad.bigWoodWall2BuildNum", cw::FieldKind::Int, 0},
        {"SaveLoad.bigWoodWallBuildNum", cw::FieldKind::Int, 0},
        {"SaveLoad.isPlayerSavedInt", cw::FieldKind::Int, 0},
        {"CanvasContoller.dieBool", cw::FieldKind::Bool, 0},
        {"CanvasContoller.boostBool", cw::FieldKind::Bool, 0},
        {"Buildings.buildingMode", cw::FieldKind::Bool, 0},
        {"CanBuild.onTrigger", cw::FieldKind::Bool, 1},
        {"LvlCount.newLvl", cw::FieldKind::Bool, 0},
        {"OnVerstackEnter.onVerstackEnter", cw::FieldKind::Bool, 0},
        {"SleepSave.inSleepTregger", cw::FieldKind::Bool, 0},
        {"BoostCanv.exitBool", cw::FieldKind::Bool, 0},
        {"Tutorial.build", cw::FieldKind::Int, 0},
        {"AdsBoostRes.reumeButtBool", cw::FieldKind::Bool, 0},
        {"AdsRevord.reumeButtBool", cw::FieldKind::Bool, 0},
        {"TreeRes.closeCanvasBool", cw::FieldKind::Bool, 0},
        {"TreeResource.closeCanvasBool", cw::FieldKind::Bool, 0},
        {"StoneRes.closeCanvasBool", cw::FieldKind::Bool, 0},
        {"IronRes.closeCanvasBool", cw::FieldKind::Bool, 0},
    };
    const cw::Registry& reg = cw::Registry::global();
    // Holds the full dotted names, because a field name alone is not unique: closeCanvasBool
    // belongs to four classes and buildingMode to two.
    std::set<std::string> listed;
    for (const Case& c : cases) {
        const cw::StaticField* f = reg.findStatic(c.dotted);
        // Has to stop the test rather than just record a failure, since the next lines read
        // through the pointer.
        ASSERT_NE(f, nullptr) << c.dotted;
        EXPECT_EQ(f->kind, c.kind) << c.dotted;
        EXPECT_EQ(f->initial, c.initial) << c.dotted;
        // The initial value is a record kept by the registry, while read() fetches the live
        // variable. Comparing both catches a field whose definition and registration disagree.
        EXPECT_EQ(f->read(), c.initial) << c.dotted;
        listed.insert(c.dotted);
    }
    // Nothing beyond the table (another subsystem may not invent shared state).
    for (const cw::StaticField& f : reg.staticFields())
        EXPECT_TRUE(listed.count(f.owner + "." + f.name)) << f.owner << "." << f.name;
}

TEST_F(SharedStateTest, ResetPutsEveryFieldBackToItsInitialValue) {
    // The registry's reset (the runner, tests) and the game's own (a new game
    // from the in-game menu) must both reach every field of the table.
    const cw::Registry& reg = cw::Registry::global();
    struct Case {
        const char* name;
        // A plain function pointer is enough because the two lambdas capture nothing.
        void (*reset)();
    } cases[] = {
        {"registry", [] { cw::Registry::global().resetStatics(); }},
        {"game", [] { s::resetSharedState(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives every field a value that differs from its initial one: 0 becomes 1, and a field
        // starting at 1, such as healthCount or onTrigger, becomes 0. Without this, a reset that
        // skipped a field would still pass. It is repeated for each row, because the first reset
        // has already restored everything.
        for (const cw::StaticField& f : reg.staticFields()) f.write(f.initial == 0 ? 1 : 0);
        // These two read the C++ variables directly and show that writing through the registry
        // reaches them. Both start at 1 or true, so a 0 or false here can only come from the loop
        // above.
        EXPECT_EQ(s::PlayerController::healthCount, 0.0f);
        EXPECT_FALSE(s::CanBuild::onTrigger);
        c.reset();
        for (const cw::StaticField& f : reg.staticFields())
            EXPECT_EQ(f.read(), f.initial) << f.owner << "." << f.name;
    }
}

TEST_F(SharedStateTest, FieldsLiveOnAcrossSceneLoads) {
    // Neither scene has components, so no frame hook runs the vitals down or spends resources.
    // That is why even 0.3f can be compared exactly at the end.
    loadSceneText(R"({"objects": [{"name": "Island"}]})", "A");
    s::Resources::woodResource = 7;
    s::PlayerController::playerLVL = 2;
    s::PlayerController::xpCount = 0.5f;
    s::PlayerController::foodCount = 0.3f;
    s::ToolsChoys::axe = true;
    frames(1);
    // Loading a scene with a different name replaces the objects but must not reset the class-wide
    // fields. Returning them to their initial values takes an explicit reset, as tested above.
    loadSceneText(R"({"objects": [{"name": "Menu"}]})", "B");
    frames(1);
    EXPECT_EQ(s::Resources::woodResource, 7);
    EXPECT_EQ(s::PlayerController::playerLVL, 2);
    EXPECT_EQ(s::PlayerController::xpCount, 0.5f);
    EXPECT_EQ(s::PlayerController::foodCount, 0.3f);
    EXPECT_TRUE(s::ToolsChoys::axe);
}

} // namespace
