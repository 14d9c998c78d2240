// canvas_contoller_test.cpp — the main screen controller: panels, buttons, sleep,
// death, restart, adverts, tabs and equip actions.
#include "core/shared_state.h"
#include "flow/canvas_contoller.h"
#include "support/game_fixture.h"

#include <string>

namespace {

using game::CanvasContoller;
namespace sh = game::shared;

// Test scene for the controller, wired by object path. The menus, the build panel and the tools
// tab start active, so a test that finds them hidden proves the controller hid them. DieCanvas is
// a root object beside HUD, because one must show while the other is hidden. Both tabs start grey,
// so white and red are both visible changes. The Player has a body and collider but no script, so
// nothing in the scene clamps energy or health.
constexpr const char* kScreens = R"({"objects": [
    {"name": "Player", "tag": "Player", "position": [0, 0, 0], "components": [
        {"type": "RigidBody"},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}]},
    {"name": "Bed", "position": [10, 0, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 3], "center": [0, 1, 0]},
        {"type": "SleepSave"}]},
    {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
        {"name": "TopPanel"},
        {"name": "WorkingPanel", "children": [
            {"name": "AttackButton", "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "WoodAttackButton", "active": false, "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "IronStoneAttackButton", "active": false, "components": [{"type": "Image"}, {"type": "Button"}]}]},
        {"name": "BuildCanvas"},
        {"name": "BuildPanel", "children": [
            {"name": "OK", "components": [{"type": "Image"}, {"type": "Button"}]}]},
        {"name": "InventoryCanvas"},
        {"name": "CraftCanvas", "active": false, "children": [
            {"name": "WeaponsTab", "components": [{"type": "Image", "color": [0.5, 0.5, 0.5, 1]}, {"type": "Button"}]},
            {"name": "InstrumentsTab", "components": [{"type": "Image", "color": [0.5, 0.5, 0.5, 1]}, {"type": "Button"}]},
            {"name": "WeaponsPanel"},
            {"name": "InstrumentsPanel"}]},
        {"name": "SleepCanvas", "active": false, "components": [{"type": "Animator"}]}]},
    {"name": "DieCanvas", "active": false, "components": [{"type": "Canvas"}]},
    {"name": "Screens", "components": [
        {"type": "AudioSource", "clip": "sleep"},
        {"type": "CanvasContoller",
         "topPanel": "HUD/TopPanel", "workingPanel": "HUD/WorkingPanel",
         "buildPanel": "HUD/BuildPanel", "buildCanvas": "HUD/BuildCanvas",
         "inventoryCanvas": "HUD/InventoryCanvas", "interfaceCanvas": "HUD",
         "craftCanvas": "HUD/CraftCanvas", "instrumentsPanel": "HUD/CraftCanvas/InstrumentsPanel",
         "weaponsPanel": "HUD/CraftCanvas/WeaponsPanel", "dieCanvas": "DieCanvas",
         "okBuildButton": "HUD/BuildPanel/OK",
         "attackButton": "HUD/WorkingPanel/AttackButton",
         "woodAttackButton": "HUD/WorkingPanel/WoodAttackButton",
         "ironStonAttackButton": "HUD/WorkingPanel/IronStoneAttackButton",
         "sleepCanvasAnimator": "HUD/SleepCanvas", "sleepCanvas": "HUD/SleepCanvas",
         "craftWeapBut": "HUD/CraftCanvas/WeaponsTab", "craftInstrumBut": "HUD/CraftCanvas/InstrumentsTab"}]}
]})";

// The order here fixes the positions in the string attackSet() builds: club, wood, stone-and-iron.
// Reordering the paths would break the expected strings such as ".1.".
const char* const kAttack[] = {"HUD/WorkingPanel/AttackButton", "HUD/WorkingPanel/WoodAttackButton",
                               "HUD/WorkingPanel/IronStoneAttackButton"};

// Loads kScreens for each test. Tests then either call a controller action directly or set a
// shared flag and run a frame, since the controller reads those flags as frames pass.
class CanvasContollerTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadSceneText(kScreens);
        screens = find<CanvasContoller>();
        ASSERT_NE(screens, nullptr);
        // Lets the controller's start work run before the test body, so tests begin with the menus
        // already hidden and audioS already found.
        frames(1);
    }
    // Reads the object's own active flag, not its parents'. WeaponsPanel therefore counts as shown
    // even while the CraftCanvas above it is inactive.
    bool shown(const std::string& path) const { return object(path)->activeSelf(); }
    cw::Button* button(const std::string& path) const { return object(path)->getComponent<cw::Button>(); }
    /// "1.." style: which attack buttons show (club, wood, stone-and-iron).
    std::string attackSet() const {
        std::string s;
        for (const char* p : kAttack) s += shown(p) ? '1' : '.';
        return s;
    }
    // State of the sleep pulse. The animator can be read even while SleepCanvas itself is hidden,
    // which is the case when a test sleeps without being in a sleeping place.
    bool sleepAnim() const { return object("HUD/SleepCanvas")->getComponent<cw::Animator>()->getBool("Anim"); }
    CanvasContoller* screens = nullptr;
};

TEST_F(CanvasContollerTest, StartHidesTheMenusTheBuildPanelAndTheToolsTab) {
    EXPECT_FALSE(shown("HUD/BuildCanvas"));
    EXPECT_FALSE(shown("HUD/BuildPanel"));
    EXPECT_FALSE(shown("HUD/InventoryCanvas"));
    EXPECT_FALSE(shown("HUD/CraftCanvas/InstrumentsPanel"));
    EXPECT_TRUE(shown("HUD/CraftCanvas/WeaponsPanel"));
    EXPECT_TRUE(shown("HUD/TopPanel"));
    EXPECT_TRUE(shown("HUD/WorkingPanel"));
    // The scene text never assigns audioS, so a non-null value means the controller picked up the
    // AudioSource by itself.
    EXPECT_NE(screens->audioS, nullptr);
}

// Opens the build menu first, so that entering build mode has something to shut. The mode flag is
// polled, so each change needs a frame before the panels follow.
TEST_F(CanvasContollerTest, BuildModeSwapsThePanelsAndShutsTheBuildMenu) {
    screens->BuildCanvasOn();
    sh::Buildings::buildingMode = true;
    frames(1);
    EXPECT_FALSE(shown("HUD/BuildCanvas"));
    EXPECT_FALSE(shown("HUD/TopPanel"));
    EXPECT_FALSE(shown("HUD/WorkingPanel"));
    EXPECT_TRUE(shown("HUD/BuildPanel"));
    screens->BuildCanvasOn(); // forced shut again while build mode lasts
    frames(1);
    EXPECT_FALSE(shown("HUD/BuildCanvas"));
    // Leaving build mode must bring back both normal panels and hide the build panel in a single
    // frame.
    sh::Buildings::buildingMode = false;
    frames(1);
    EXPECT_TRUE(shown("HUD/TopPanel"));
    EXPECT_TRUE(shown("HUD/WorkingPanel"));
    EXPECT_FALSE(shown("HUD/BuildPanel"));
}

// The threshold is a double and the energy a float: 0.1f widens to about 0.1000000015, which is
// above 0.1, so the button is on. A comparison in float would find the two equal and turn it off.
// Touching something blocks the button whatever the energy, as 0.11 with and without touching
// shows. The build panel is hidden throughout, so the button is updated even when it can't be
// seen.
TEST_F(CanvasContollerTest, TheOkButtonComparesEnergyWidenedToDouble) {
    struct Case {
        float energy;
        bool touching;
        bool ok;
    } cases[] = {
        {0.1f, false, true}, // 0.1f is a little above the double 0.1
        {0.09f, false, false}, {0.11f, false, true}, {1.0f, false, true},
        {0.11f, true, false},  {0.0f, false, false}, {-0.15f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.energy) + (c.touching ? " touching" : ""));
        sh::PlayerController::energyCount = c.energy;
        sh::CanBuild::onTrigger = c.touching;
        frames(1);
        EXPECT_EQ(button("HUD/BuildPanel/OK")->interactable, c.ok);
    }
}

// When several categories are set, weapon wins over axe and axe over kirka: all three give "1..",
// axe with kirka gives ".1.". The rows depend on their order, because the last one has no category
// and must keep the set its predecessor left.
TEST_F(CanvasContollerTest, TheAttackButtonFollowsTheCategoryInHand) {
    EXPECT_EQ(attackSet(), "1..") << "no category yet: the scene's choice stays";
    struct Case {
        bool weapon, axe, kirka;
        const char* set;
    } cases[] = {
        {false, true, false, ".1."}, {false, false, true, "..1"}, {true, false, false, "1.."},
        {true, true, true, "1.."},   {false, true, true, ".1."},
        {false, false, false, ".1."}, // left as the previous case made it
    };
    for (const Case& c : cases) {
        sh::ToolsChoys::weaponBool = c.weapon;
        sh::ToolsChoys::axeBool = c.axe;
        sh::ToolsChoys::kirkaBool = c.kirka;
        frames(1);
        EXPECT_EQ(attackSet(), c.set) << c.weapon << c.axe << c.kirka;
    }
    // Nothing chosen leaves any set alone, also an odd one a scene might give.
    object(kAttack[0])->setActive(true);
    // All three flags are still false from the last row and the wood button is still showing, so
    // switching the club button on by hand gives "11.", which the frame must not tidy up.
    frames(1);
    EXPECT_EQ(attackSet(), "11.");
}

// Unlike the OK button, this limit behaves as a float comparison: 0.05f must leave the buttons
// off, yet widened to double it is about 0.0500000007 and would pass a limit of 0.05. Changing the
// type of either side would flip the first row.
TEST_F(CanvasContollerTest, AttackButtonsNeedEnergyAboveOneTwentieth) {
    struct Case {
        float energy;
        bool on;
    } cases[] = {{0.05f, false}, {0.0f, false}, {0.0501f, true}, {1.0f, true}};
    for (const Case& c : cases) {
        sh::PlayerController::energyCount = c.energy;
        frames(1);
        for (const char* p : kAttack)
            EXPECT_EQ(button(p)->interactable, c.on) << p << " at " << c.energy << " (shown or not)";
    }
}

// Inventory and build actions take effect inside the call, so no frame runs between action and
// check. The craft screen instead opens from a shared flag on the next frame.
TEST_F(CanvasContollerTest, MenuActionsOpenAndCloseTheirScreens) {
    screens->InventoryCanvasOn();
    EXPECT_TRUE(shown("HUD/InventoryCanvas"));
    screens->CloseIventoryCanvas();
    EXPECT_FALSE(shown("HUD/InventoryCanvas"));
    screens->BuildCanvasOn();
    EXPECT_TRUE(shown("HUD/BuildCanvas"));
    screens->CloseBuildCanvas();
    EXPECT_FALSE(shown("HUD/BuildCanvas"));
    sh::OnVerstackEnter::onVerstackEnter = true;
    frames(1);
    EXPECT_TRUE(shown("HUD/CraftCanvas"));
    screens->CloseICraftCanvas();
    EXPECT_FALSE(shown("HUD/CraftCanvas"));
    EXPECT_FALSE(sh::OnVerstackEnter::onVerstackEnter);
    // Closing has to clear the flag as well as hide the canvas. With the flag left set, this extra
    // frame would open the craft screen again.
    frames(1);
    EXPECT_FALSE(shown("HUD/CraftCanvas"));
}

// The tabs act at once, without a frame. Each press must repaint both tabs and switch both panels,
// or the previous tab would stay red beside the new one.
TEST_F(CanvasContollerTest, TabsMarkTheCurrentOneRedAndShowItsPanel) {
    screens->CraftInstrumentsButton();
    EXPECT_EQ(button("HUD/CraftCanvas/WeaponsTab")->image()->color, cw::Color::white());
    EXPECT_EQ(button("HUD/CraftCanvas/InstrumentsTab")->image()->color, cw::Color::red());
    EXPECT_FALSE(shown("HUD/CraftCanvas/WeaponsPanel"));
    EXPECT_TRUE(shown("HUD/CraftCanvas/InstrumentsPanel"));
    screens->CraftWeaponsButton();
    screens->CraftWeaponsButton(); // the same tab twice changes nothing further
    EXPECT_EQ(button("HUD/CraftCanvas/WeaponsTab")->image()->color, cw::Color::red());
    EXPECT_EQ(button("HUD/CraftCanvas/InstrumentsTab")->image()->color, cw::Color::white());
    EXPECT_TRUE(shown("HUD/CraftCanvas/WeaponsPanel"));
    EXPECT_FALSE(shown("HUD/CraftCanvas/InstrumentsPanel"));
}

TEST_F(CanvasContollerTest, EquipActionsSetOneToolAndItsCategoryOnly) {
    // Same order as the rows of cases below: index t is both the action called and the one flag
    // that may stay true. A new tool has to go into both tables at the same position.
    bool* const flags[] = {&sh::ToolsChoys::dubina, &sh::ToolsChoys::dubina2, &sh::ToolsChoys::dubina3,
                           &sh::ToolsChoys::dubina4, &sh::ToolsChoys::axe,    &sh::ToolsChoys::axe2,
                           &sh::ToolsChoys::kirka,  &sh::ToolsChoys::kirka2};
    // Plain function pointers: g++ with the sanitizers misreads a table of
    // member-function pointers as maybe-uninitialised.
    struct Case {
        void (*equip)(CanvasContoller&);
        // 0 is weapon, 1 is axe, 2 is kirka.
        int category;
    };
    static const Case cases[] = {
        {[](CanvasContoller& c) { c.Dubina(); }, 0},  {[](CanvasContoller& c) { c.Dubina2(); }, 0},
        {[](CanvasContoller& c) { c.Dubina3(); }, 0}, {[](CanvasContoller& c) { c.Dubina4(); }, 0},
        {[](CanvasContoller& c) { c.Axe(); }, 1},     {[](CanvasContoller& c) { c.Axe2(); }, 1},
        {[](CanvasContoller& c) { c.Kirka(); }, 2},   {[](CanvasContoller& c) { c.Kirka2(); }, 2},
    };
    // Non-default values that an equip action must leave alone. They would give away an action
    // that also spent wood, changed the weapon tier or closed the craft screen.
    sh::Resources::woodResource = 5;
    sh::ToolsChoys::weapons = 3;
    sh::OnVerstackEnter::onVerstackEnter = true;
    for (int t = 0; t < 8; ++t) {
        // Raising every flag first forces the action to clear the other seven; starting from
        // false, an action that only set its own flag would pass.
        for (bool* f : flags) *f = true;
        cases[t].equip(*screens);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(*flags[i], i == t) << "equip " << t << " flag " << i;
        EXPECT_EQ(sh::ToolsChoys::weaponBool, cases[t].category == 0);
        EXPECT_EQ(sh::ToolsChoys::axeBool, cases[t].category == 1);
        EXPECT_EQ(sh::ToolsChoys::kirkaBool, cases[t].category == 2);
    }
    EXPECT_EQ(sh::Resources::woodResource, 5);
    EXPECT_EQ(sh::ToolsChoys::weapons, 3);
    EXPECT_EQ(sh::ToolsChoys::axes, 0) << "equipping records no tier";
    EXPECT_FLOAT_EQ(sh::PlayerController::xpCount, 0);
    EXPECT_TRUE(sh::OnVerstackEnter::onVerstackEnter);
    EXPECT_TRUE(store.snapshot().empty());
}

// Each press runs its own timer: presses at 0 s and 1 s pay at 13 s and 14 s, and each adds 1 to
// energy and 0.4 to health. The counter and the sound react at the press itself, so reclamInt goes
// from 3 to 5 long before any reward.
TEST_F(CanvasContollerTest, TwoSleepsWithinThirteenSecondsPayTwice) {
    sh::PlayerController::energyCount = 0.2f;
    sh::PlayerController::healthCount = 0.1f;
    sh::PlayerController::reclamInt = 3;
    // Set by hand while the player stands away from the bed, so no trigger exit can account for it
    // being false again at 13.1 s.
    sh::SleepSave::inSleepTregger = true;
    screens->Sleep();
    EXPECT_TRUE(sleepAnim());
    seconds(1);
    screens->Sleep();
    EXPECT_EQ(sh::PlayerController::reclamInt, 5);
    EXPECT_EQ(world->audio().plays("sleep"), 2);
    // Now 2.1 s after the first press but only 1.1 s after the second. Both share one animator
    // bool, so the earlier timer ends the pulse for both.
    seconds(1.1);
    EXPECT_FALSE(sleepAnim()) << "the first sleep ends the pulse after 2 s";
    seconds(10.8); // 12.9 s after the first press
    EXPECT_FLOAT_EQ(sh::PlayerController::energyCount, 0.2f);
    seconds(0.2);
    EXPECT_FLOAT_EQ(sh::PlayerController::energyCount, 1.2f);
    EXPECT_FLOAT_EQ(sh::PlayerController::healthCount, 0.5f);
    EXPECT_FALSE(sh::SleepSave::inSleepTregger);
    // 14.1 s after the first press, so the second reward, due at 14 s, has arrived too.
    seconds(1);
    EXPECT_FLOAT_EQ(sh::PlayerController::energyCount, 2.2f) << "no player here to clamp it";
    EXPECT_FLOAT_EQ(sh::PlayerController::healthCount, 0.9f);
}

// The sleeping screen follows the trigger flag, but the running sleep doesn't: walking out hides
// the screen and must not cancel the reward.
TEST_F(CanvasContollerTest, LeavingTheSleepingPlaceHidesTheScreenButTheSleepStillPays) {
    // The bed's trigger spans x from 8.5 to 11.5, so this puts the player in its middle, while the
    // origin is well outside.
    object("Player")->setPosition({10, 0, 0});
    frames(2);
    ASSERT_TRUE(sh::SleepSave::inSleepTregger);
    EXPECT_TRUE(shown("HUD/SleepCanvas"));
    sh::PlayerController::energyCount = 0.3f;
    screens->Sleep();
    seconds(3);
    object("Player")->setPosition({0, 0, 0});
    frames(2);
    EXPECT_FALSE(sh::SleepSave::inSleepTregger);
    EXPECT_FALSE(shown("HUD/SleepCanvas"));
    // About 14 s since the press, past the 13 s mark, so energy has gone from 0.3 to 1.3.
    seconds(11);
    EXPECT_FLOAT_EQ(sh::PlayerController::energyCount, 1.3f);
}

// The crab has a body and a collider and stands in the middle of the bed, so the contact is real
// and only its not being the player can keep the flag false.
TEST_F(CanvasContollerTest, OnlyThePlayerCountsInASleepingPlace) {
    loadSceneText(R"({"objects": [
        {"name": "Crab", "tag": "Hand", "position": [10, 0, 0], "components": [
            {"type": "RigidBody"}, {"type": "SphereCollider", "radius": 0.3, "center": [0, 0.3, 0]}]},
        {"name": "Bed", "position": [10, 0, 0], "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 3], "center": [0, 1, 0]},
            {"type": "SleepSave"}]}]})",
                  "Other");
    frames(2);
    EXPECT_FALSE(sh::SleepSave::inSleepTregger);
}

// Dead rows come before living ones, so the later rows also prove that the swap is undone: once
// health is above zero, even at 0.001, the HUD returns and the death screen goes.
TEST_F(CanvasContollerTest, TheDeathScreenShowsAtHealthZeroAndBelow) {
    struct Case {
        float health;
        bool dead;
    } cases[] = {{0.0f, true}, {-2.0f, true}, {0.001f, false}, {1.0f, false}};
    for (const Case& c : cases) {
        sh::PlayerController::healthCount = c.health;
        frames(1);
        EXPECT_EQ(shown("DieCanvas"), c.dead) << c.health;
        EXPECT_EQ(shown("HUD"), !c.dead) << c.health;
    }
}

// The pending flag is raised by the request, not by a successful showing, so it is set even when
// no advert is ready.
TEST_F(CanvasContollerTest, RewardedAdvertsArePendingWhetherOrNotOneShows) {
    ads.setReady(false);
    screens->Resume();
    EXPECT_TRUE(sh::CanvasContoller::dieBool);
    EXPECT_FALSE(sh::CanvasContoller::boostBool);
    screens->BoostVideo();
    EXPECT_TRUE(sh::CanvasContoller::boostBool);
    // One line for each of the two refused requests, which also means that loading the scene
    // logged nothing.
    ASSERT_EQ(world->logLines().size(), 2u);
    EXPECT_EQ(world->logLines().back(), "Advertisment not ready");
    EXPECT_EQ(ads.shownCount(), 0);
    ads.initialize(cw::defaultAdGameId(), true);
    ads.setReady(true);
    screens->Resume();
    EXPECT_EQ(ads.shownPlacements(), std::vector<std::string>{"Rewarded_Android"});
}

// Both requests use the same placement, so the placement can't tell a revive from a boost; the
// pending flag is what keeps them apart.
TEST_F(CanvasContollerTest, BothRewardRequestsShowTheRewardedPlacement) {
    // Plain function pointers: member-function pointers in a local table are
    // miscompiled by g++ under the sanitizers.
    struct Case {
        const char* what;
        void (*action)(CanvasContoller&);
        bool* pending;
    };
    static const Case cases[] = {
        {"revive", [](CanvasContoller& c) { c.Resume(); }, &sh::CanvasContoller::dieBool},
        {"boost", [](CanvasContoller& c) { c.BoostVideo(); }, &sh::CanvasContoller::boostBool}};
    ads.initialize(cw::defaultAdGameId(), true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ads.setReady(true);
        // The count keeps growing across the rows, so each row checks for a rise of one rather
        // than a fixed total.
        int before = ads.shownCount();
        c.action(*screens);
        ASSERT_EQ(ads.shownCount(), before + 1);
        EXPECT_EQ(ads.shownPlacements().back(), "Rewarded_Android");
        EXPECT_TRUE(*c.pending);
        frames(1); // the showing ends before the next request
    }
}

TEST_F(CanvasContollerTest, TheSleepPulseLastsTwoSecondsAndTheRewardComesAtThirteen) {
    sh::PlayerController::energyCount = 0.3f;
    sh::PlayerController::healthCount = 0.5f;
    screens->Sleep();
    EXPECT_TRUE(sleepAnim()) << "at once";
    seconds(1.9);
    EXPECT_TRUE(sleepAnim());
    seconds(0.2);
    EXPECT_FALSE(sleepAnim());
    seconds(10.8); // 12.9 s
    EXPECT_FLOAT_EQ(sh::PlayerController::energyCount, 0.3f);
    EXPECT_FLOAT_EQ(sh::PlayerController::healthCount, 0.5f);
    seconds(0.2);
    EXPECT_FLOAT_EQ(sh::PlayerController::energyCount, 1.3f);
    EXPECT_FLOAT_EQ(sh::PlayerController::healthCount, 0.9f);
    EXPECT_FALSE(sleepAnim());
}

// One key is stored beforehand, so a snapshot of size 1 with the value still 2 shows that Save
// neither added, removed nor overwrote an entry.
TEST_F(CanvasContollerTest, SaveChangesNothing) {
    store.setInt("Weapons", 2);
    sh::PlayerController::energyCount = 0.5f;
    screens->Save();
    frames(1);
    EXPECT_EQ(store.getInt("Weapons"), 2);
    EXPECT_EQ(store.snapshot().size(), 1u);
    EXPECT_FALSE(sh::CanvasContoller::dieBool);
    EXPECT_FLOAT_EQ(sh::PlayerController::energyCount, 0.5f);
}

} // namespace
