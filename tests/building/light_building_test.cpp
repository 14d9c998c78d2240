// light_building_test.cpp — build mode in the shipped island scene.
//
// The build menu's entries against the catalogue, the build panel's bindings,
// and every kind built through the on-screen buttons as a player builds it.
#include "building/build_catalogue.h"
#include "building/build_resurces.h"
#include "building/buildings.h"
#include "building/can_build.h"
#include "core/shared_state.h"
#include "persistence/building_record.h"
#include "support/game_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

namespace shared = game::shared;

// Runs against the shipped "Light" scene. Buttons are found by the action text they are bound to,
// not by path, so a test follows the same binding a player's tap would and keeps working if the
// panels are rearranged.
class LightBuildingTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadScene("Light");
    }

    /// The visible, interactable button bound to `action`, as a player would press it.
    cw::Button* button(const std::string& action) {
        // Matches on action text and visibility only; whether the button is usable is left for
        // press to check. If several match, the last one visited wins, and the result is null when
        // none is visible.
        cw::Button* hit = nullptr;
        world->forEachObject([&](cw::GameObject& o) {
            auto* b = o.getComponent<cw::Button>();
            if (b && b->onClick.text == action && cw::uiVisible(o)) hit = b;
        });
        return hit;
    }
    // A failed ASSERT here returns from this helper only. The calling test carries on, so later
    // failures in the same test may just be consequences of the first one.
    void press(const std::string& action) {
        cw::Button* b = button(action);
        ASSERT_NE(b, nullptr) << "no visible button for " << action;
        ASSERT_TRUE(b->interactable) << action << " is not usable";
        ASSERT_TRUE(b->click());
    }
    // Counts the building records in the world, so it sees what was really placed and not what the
    // counters in the store say.
    [[nodiscard]] int recorded(game::BuildKind kind) const {
        int n = 0;
        for (auto* r : world->findAll<game::BuildingRecord>()) n += r->kind().id == kind ? 1 : 0;
        return n;
    }
};

TEST_F(LightBuildingTest, MenuEntriesShowTheCatalogueAmounts) {
    std::map<std::string, const game::BuildResurces*> byAction;
    for (auto* e : world->findAll<game::BuildResurces>()) {
        ASSERT_TRUE(e->Button) << e->gameObject().name;
        std::string action = e->Button->onClick.text;
        // emplace refuses a key that is already present, so second is false when two menu entries
        // are bound to the same action.
        EXPECT_TRUE(byAction.emplace(action, e).second) << "two entries for " << action;
        EXPECT_TRUE(e->woodText && e->stoneText && e->lvlText && e->lvlImage && e->lockImage)
            << e->gameObject().name;
    }
    // Equal sizes, together with each row being found in the loop below, make the match one to
    // one: no menu entry lacks a catalogue row and no row lacks an entry.
    ASSERT_EQ(byAction.size(), game::kCatalogueSize);
    // The -1 start values make the checks after the loop fail if the catalogue has no House1 or
    // House4 row, since highest never drops below 0.
    int house1 = -1, house4 = -1, highest = 0;
    for (const game::CatalogueRow& row : game::buildCatalogue()) {
        std::string action = "Buildings." + std::string(row.entry);
        SCOPED_TRACE(action);
        auto it = byAction.find(action);
        ASSERT_NE(it, byAction.end());
        EXPECT_EQ(it->second->wood, row.wood);
        EXPECT_EQ(it->second->stone, row.stone);
        // An entry of level 0 must read true here and one of level 3 false, which is the result
        // for a player still at level 0.
        EXPECT_EQ(it->second->lvlBool, it->second->buildLVL <= 0)
            << "the first frame's level result agrees with the entry's level";
        highest = std::max(highest, it->second->buildLVL);
        if (row.kind == game::BuildKind::House1) house1 = it->second->buildLVL;
        if (row.kind == game::BuildKind::House4) house4 = it->second->buildLVL;
    }
    EXPECT_EQ(house1, 0) << "the first shelter is open from the start";
    EXPECT_EQ(house4, highest) << "the big house comes last";
}

TEST_F(LightBuildingTest, BuildPanelAndBuildPointAreWired) {
    int ok = 0, cancel = 0;
    world->forEachObject([&](cw::GameObject& o) {
        if (auto* b = o.getComponent<cw::Button>()) {
            // Each comparison adds 0 or 1, so the totals count bound buttons across the whole
            // scene. A second OK button would give 2 and fail just as a missing one does.
            ok += b->onClick.text == "Buildings.BuildOK" && b->onClick.bound();
            cancel += b->onClick.text == "Buildings.BuildCancel" && b->onClick.bound();
        }
    });
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(cancel, 1);
    auto* b = find<game::Buildings>();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->TargetPos);
    // The build point hangs under the player, which is why the tests below steer the ghost by
    // moving the player.
    EXPECT_EQ(b->TargetPos->parent(), object("Player"));
    for (const game::CatalogueRow& row : game::buildCatalogue()) {
        // Order matters in the pair: index 0 is the ghost and index 1 the finished building, told
        // apart by the "Ghost" suffix on the stored kind name.
        const game::TemplatePair& p = b->pair(row.kind);
        ASSERT_TRUE(p[0] && p[1]) << row.pairField;
        EXPECT_EQ(p[0].get()->name, std::string(row.stored().kind) + "Ghost");
        EXPECT_EQ(p[1].get()->name, std::string(row.stored().kind));
    }
}

TEST_F(LightBuildingTest, APlayerBuildsEveryKindThroughTheButtons) {
    seconds(12); // the opening, after which the game screens show
    cw::GameObject* player = object("Player");
    ASSERT_NE(player, nullptr);
    cw::Vec3 start = player->position();
    // Kept outside the catalogue loop, so each kind goes on from the next untried spot and never
    // returns to one where an earlier building stands.
    int spot = 0;
    for (const game::CatalogueRow& row : game::buildCatalogue()) {
        SCOPED_TRACE(row.entry);
        // Exactly the price of this kind, so the zero checks after placing prove that the full
        // cost was taken, no more and no less.
        shared::Resources::woodResource = row.wood;
        shared::Resources::stoneResource = row.stone;
        shared::PlayerController::playerLVL = 20;
        shared::PlayerController::energyCount = 1;
        press("CanvasContoller.BuildCanvasOn");
        frames(2);
        press("Buildings." + std::string(row.entry));
        // Walk along the shore until the ghost stands clear of trees, rocks and earlier buildings.
        for (int tries = 0;; ++tries) {
            ASSERT_LT(tries, 40) << "no free spot for the ghost";
            int at = spot++;
            // A grid of 12 columns, 12 units apart in x, with rows 14 apart in z. Spot 0 gives x
            // -60, z 0; spot 11 gives x 72, z 0; spot 12 wraps to x -60, z 14. The row relies on
            // integer division.
            player->setPosition(start + cw::Vec3{-60.0f + 12.0f * float(at % 12), 0, 14.0f * float(at / 12)});
            frames(3);
            if (!shared::CanBuild::onTrigger) break;
        }
        press("Buildings.BuildOK");
        frames(2);
        EXPECT_EQ(recorded(row.kind), 1);
        EXPECT_EQ(world->store().getInt(row.stored().countKey), 1);
        EXPECT_EQ(shared::Resources::woodResource, 0);
        EXPECT_EQ(shared::Resources::stoneResource, 0);
        EXPECT_FALSE(shared::Buildings::buildingMode);
    }
    // One building of each kind was placed, so the overall counter equals the catalogue size,
    // while each kind's own counter stays at 1.
    EXPECT_EQ(world->store().getInt("Buildings"), int(game::kCatalogueSize));
}

TEST_F(LightBuildingTest, GhostTurnsRedOnATreeAndOkOverspendsEnergyUntilThePlayerClampsIt) {
    seconds(12);
    cw::GameObject* player = object("Player");
    cw::GameObject* tree = object("Tree1");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(tree, nullptr);
    cw::Vec3 t = tree->position();
    // With no rotation the build point's local offset is also its world offset, so standing 4
    // units short of the tree in z puts the point on it.
    player->setRotation(cw::Quat::identity());
    player->setPosition({t.x, t.y + 1, t.z - 4}); // the build point lands on the tree
    shared::PlayerController::playerLVL = 20;
    shared::Resources::woodResource = 15;
    shared::Resources::stoneResource = 10;
    press("CanvasContoller.BuildCanvasOn");
    frames(2);
    press("Buildings.BigHouse");
    frames(3);
    EXPECT_TRUE(shared::CanBuild::onTrigger);
    auto* ghost = find<game::CanBuild>();
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->material->color, game::CanBuild::kBlocked);
    cw::Button* ok = object("HUD/BuildPanel/OK")->getComponent<cw::Button>();
    EXPECT_FALSE(ok->interactable) << "no placing on a tree";

    // Build mode is still on, so moving the player 30 units in x carries the same ghost off the
    // tree.
    player->setPosition({t.x - 30, t.y + 1, t.z - 4});
    frames(3);
    EXPECT_FALSE(shared::CanBuild::onTrigger);
    EXPECT_EQ(ghost->material->color, game::CanBuild::kFree);

    shared::PlayerController::energyCount = 0.15f;
    frames(1);
    // Set a second time because a frame may change the energy, and the subtraction checked below
    // must start from exactly 0.15. The frame in between lets the OK button react to the low
    // value.
    shared::PlayerController::energyCount = 0.15f;
    ASSERT_TRUE(ok->interactable) << "more than 0.1 energy is enough to place";
    press("Buildings.BuildOK");
    // Read before another frame runs: placing takes 0.3 and leaves -0.15, which the next frame
    // raises to 0.
    EXPECT_FLOAT_EQ(shared::PlayerController::energyCount, 0.15f - 0.3f);
    frames(1);
    EXPECT_EQ(shared::PlayerController::energyCount, 0.0f) << "the player's frame clamps it";
    EXPECT_EQ(recorded(game::BuildKind::House4), 1);
}

} // namespace
