// light_crafting_test.cpp — the island's workbench, screens and hand models as the
// scene wires them: entry amounts match what crafting spends, unlocks rise, every
// tool model carries its tag, and the screen controller's references resolve.
#include "core/shared_state.h"
#include "crafting/craft_resources.h"
#include "crafting/player_tools_controller.h"
#include "crafting/tool_table.h"
#include "building/build_resurces.h"
#include "flow/canvas_contoller.h"
#include "engine/physics.h"
#include "support/game_fixture.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>
#include <string>

namespace {

namespace sh = game::shared;

// Runs against the shipped scene rather than a small one written for the test, so these tests fail
// when the scene's wiring and the code's tables drift apart.
class LightCraftingTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Must be stored before the scene loads, or the scene would begin with its opening.
        store.setInt("Done", 1); // a save exists: no opening, screens at once
        loadScene("Light");
        frames(2);
    }
};

TEST_F(LightCraftingTest, EachEntryShowsWhatItsCraftActionSpends) {
    // Entries are keyed by the action text of their button, which ties what a player reads to what
    // a press does. Two entries wired to the same action fall into one key and leave the map
    // short.
    std::map<std::string, const game::CraftResources*> byAction;
    for (auto* e : world->findAll<game::CraftResources>()) {
        auto* b = e->button.get();
        ASSERT_NE(b, nullptr) << e->gameObject().path();
        ASSERT_TRUE(b->onClick.bound()) << e->gameObject().path();
        byAction[b->onClick.text] = e;
    }
    // With the lookup of each tool below, an equal count proves a one-to-one match: no tool lacks
    // an entry and no key names an unknown action.
    ASSERT_EQ(byAction.size(), game::kToolCount);
    for (const game::ToolSpec& t : game::kTools) {
        SCOPED_TRACE(std::string(t.name));
        // The key is the class name, a dot and the tool's name in the table, for example
        // "ToolsChoys.Axe".
        auto it = byAction.find("ToolsChoys." + std::string(t.name));
        ASSERT_NE(it, byAction.end());
        EXPECT_EQ(it->second->wood, t.wood);
        EXPECT_EQ(it->second->stone, t.stone);
        EXPECT_EQ(it->second->iron, t.iron);
    }
    // at() throws on an unknown action, but the loop above has already asserted that every tool in
    // the table has its key.
    auto lvl = [&](const char* a) { return byAction.at(std::string("ToolsChoys.") + a)->craftLVL; };
    EXPECT_EQ(lvl("Dubina"), 0);
    EXPECT_EQ(lvl("Axe"), 0);
    // The later clubs must unlock after both first tools, so the higher of the two levels is the
    // one to beat.
    int firstTools = std::max(lvl("Axe"), lvl("Kirka"));
    for (const char* club : {"Dubina2", "Dubina3", "Dubina4"})
        EXPECT_GT(lvl(club), firstTools) << club << " unlocks after the first axe and pickaxe";
    EXPECT_LT(lvl("Dubina2"), lvl("Dubina3"));
    EXPECT_LT(lvl("Dubina3"), lvl("Dubina4"));
    EXPECT_GT(lvl("Axe2"), lvl("Axe"));
    EXPECT_GT(lvl("Kirka2"), lvl("Kirka"));
}

TEST_F(LightCraftingTest, CraftAndBuildListsReadInUnlockOrder) {
    // Read as a player reads a grid: panel by panel, row by row, left to right.
    struct Entry {
        const cw::GameObject* panel;
        float y, x;
        int level;
        std::string name;
    };
    std::vector<Entry> entries;
    // Records where an entry is laid out on a 1280 by 720 screen together with its unlock level,
    // so crafting and building entries go through the same check.
    const auto add = [&](const cw::Component& c, int level) {
        const cw::Rect r = cw::layoutRect(c.gameObject(), 1280, 720);
        // Rounding y keeps one row together: 99.9 and 100.2 both become 100, and x then decides
        // the order. Unrounded, a tiny offset could put a right-hand entry before its left
        // neighbour.
        entries.push_back({c.gameObject().parent(), std::round(r.y), r.x, level, c.gameObject().path()});
    };
    for (auto* e : world->findAll<game::CraftResources>()) add(*e, e->craftLVL);
    for (auto* e : world->findAll<game::BuildResurces>()) add(*e, e->buildLVL);
    // Comparing the parent first brings each panel's entries together. The order between panels
    // follows their addresses and means nothing.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.panel, a.y, a.x) < std::tie(b.panel, b.y, b.x);
    });
    for (size_t i = 1; i < entries.size(); ++i) {
        // Levels are compared only within a panel; a new panel may start low again.
        if (entries[i].panel != entries[i - 1].panel) continue;
        // Equal levels may stand side by side; only a drop fails.
        EXPECT_LE(entries[i - 1].level, entries[i].level) << entries[i - 1].name << " comes before " << entries[i].name;
    }
}

TEST_F(LightCraftingTest, ToolModelsHangFromTheHandWithTheirTagsAtTheHead) {
    auto* tools = find<game::PlayerToolsController>();
    ASSERT_NE(tools, nullptr);
    // Listed in the order of game::kTools, because the loop below uses one index for both. A tool
    // added to the table needs its model at the same position here.
    const cw::ObjRef* models[] = {&tools->dubina, &tools->dubina2, &tools->dubina3, &tools->dubina4,
                                  &tools->axe,    &tools->axe2,    &tools->kirka,   &tools->kirka2};
    cw::GameObject* pivot = object("Player/HandPivot");
    ASSERT_NE(pivot, nullptr);
    for (size_t i = 0; i < game::kToolCount; ++i) {
        cw::GameObject* m = models[i]->get();
        ASSERT_NE(m, nullptr) << game::kTools[i].name;
        // The tag must equal the tool's name in the table, since hits are told apart by the tag of
        // the collider that enters.
        EXPECT_EQ(m->tag, game::kTools[i].name);
        EXPECT_EQ(m->parent(), pivot) << "swung by the attack clips with the pivot";
        EXPECT_FALSE(m->activeSelf()) << "nothing in hand at a new game";
        auto* c = m->getComponent<cw::Collider>();
        ASSERT_NE(c, nullptr) << m->name;
        EXPECT_TRUE(c->isTrigger) << m->name;
        // The model has no body of its own in this check: its collider must resolve to the one on
        // the player.
        EXPECT_EQ(c->attachedBody(), object("Player")) << "moves with the player's body";
    }
    ASSERT_NE(tools->hand.get(), nullptr);
    EXPECT_TRUE(tools->hand->activeSelf());
    EXPECT_EQ(tools->hand->tag, "Hand");
}

// Each reference is resolved by the scene, so a renamed or missing object shows up here as null.
TEST_F(LightCraftingTest, TheScreenControllerReachesEveryScreen) {
    auto* c = find<game::CanvasContoller>();
    ASSERT_NE(c, nullptr);
    for (const cw::ObjRef* r : {&c->topPanel, &c->workingPanel, &c->buildPanel, &c->buildCanvas,
                                &c->inventoryCanvas, &c->interfaceCanvas, &c->craftCanvas,
                                &c->instrumentsPanel, &c->weaponsPanel, &c->dieCanvas, &c->attackButton,
                                &c->woodAttackButton, &c->ironStonAttackButton, &c->sleepCanvas})
        EXPECT_NE(r->get(), nullptr);
    EXPECT_TRUE(c->okBuildButton);
    EXPECT_TRUE(c->sleepCanvasAnimator);
    EXPECT_TRUE(c->craftWeapBut);
    EXPECT_TRUE(c->craftInstrumBut);
    ASSERT_NE(c->audioS, nullptr);
    EXPECT_EQ(c->audioS->clip.name, "sleep");
    EXPECT_EQ(c->interfaceCanvas.get(), object("HUD"));
    EXPECT_EQ(c->okBuildButton->gameObject().path(), "HUD/BuildPanel/OK");
    EXPECT_NE(object("HUD/BuildPanel/Cancel"), nullptr);
    EXPECT_EQ(c->dieCanvas->parent(), nullptr) << "the death screen is a canvas of its own";
    EXPECT_FALSE(c->buildPanel->activeSelf());
    EXPECT_FALSE(c->instrumentsPanel->activeSelf());
}

// The counters are statics and outlive the scene, while the store is emptied. Values kept in
// memory must therefore survive the restart, even for the pickaxe count whose stored copy is gone.
TEST_F(LightCraftingTest, RestartKeepsTheInventoryAndClearsTheStore) {
    sh::Resources::woodResource = 6;
    sh::ToolsChoys::kirkes = 2;
    sh::PlayerController::playerLVL = 3;
    // A dead player, low on water as well, so the refill to 1 is visible for both.
    sh::PlayerController::healthCount = -2;
    sh::PlayerController::waterCount = 0.2f;
    store.setInt("Kirkes", 2);
    find<game::CanvasContoller>()->Restart();
    // The store and the vitals are checked before any frame runs, so Restart() itself must have
    // changed them. The scene and the counters are checked after a frame.
    EXPECT_TRUE(store.snapshot().empty());
    EXPECT_FLOAT_EQ(sh::PlayerController::healthCount, 1);
    EXPECT_FLOAT_EQ(sh::PlayerController::waterCount, 1);
    frames(1);
    EXPECT_EQ(world->sceneName(), "Light");
    EXPECT_EQ(sh::Resources::woodResource, 6);
    EXPECT_EQ(sh::ToolsChoys::kirkes, 2);
    EXPECT_EQ(sh::PlayerController::playerLVL, 3);
}

} // namespace
