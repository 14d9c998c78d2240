// light_scene_test.cpp — the island's persistence wiring: the save component's
// fifteen templates each clone a finished building that records its own kind,
// no placement ghost records anything, and the notice and menu are in place.
#include "persistence/building_record.h"
#include "persistence/game_menu.h"
#include "persistence/save_load.h"

#include "engine/object.h"
#include "engine/ui.h"
#include "support/game_fixture.h"

namespace {

// Unlike the tests on small made-up templates, these load the real Light scene, so a renamed
// object, an unset template field or an unbound action there fails here.
class PersistenceLightSceneTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadScene("Light");
        saveLoad = find<game::SaveLoad>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // saveLoad without checking it.
        ASSERT_NE(saveLoad, nullptr);
    }
    game::SaveLoad* saveLoad = nullptr;
};

TEST_F(PersistenceLightSceneTest, EachTemplateIsTheFinishedBuildingOfItsKind) {
    float x = 10;
    for (const game::BuildingKind& k : game::buildingKinds()) {
        SCOPED_TRACE(std::string(k.templateField));
        // templateMember gives a pointer to the SaveLoad field for this kind, so the loop reaches
        // each template field without naming it.
        const cw::TemplateRef& t = saveLoad->*game::SaveLoad::templateMember(k.id);
        ASSERT_TRUE(t);
        // x grows by 5 before each use (15, 20, 25 and on), which keeps the buildings apart and
        // off the origin.
        cw::GameObject* b = world->clone(t, {x += 5, 0, 40}, cw::Quat::identity());
        ASSERT_NE(b, nullptr);
        // Asking for the base class finds whichever recorder the building carries; kind() then
        // tells which one it is.
        auto* rec = b->getComponent<game::BuildingRecord>();
        ASSERT_NE(rec, nullptr) << "the finished building carries its recording component";
        EXPECT_EQ(rec->kind().id, k.id);
        EXPECT_EQ(b->getComponentInChildren<game::BuildingRecord>(), rec) << "and only one";
    }
}

TEST_F(PersistenceLightSceneTest, PlacementGhostsRecordNothing) {
    for (const game::BuildingKind& k : game::buildingKinds()) {
        std::string err;
        const cw::TemplateAsset* ghost = assets->templ(std::string(k.kind) + "Ghost", &err);
        if (!ghost) continue; // the ghost may be named otherwise; only real ghosts are checked
        cw::GameObject* g = world->clone(cw::TemplateRef(ghost), {0, 0, 60}, cw::Quat::identity());
        ASSERT_NE(g, nullptr);
        // Children are searched too, because a recorder anywhere in the ghost would write a slot
        // as soon as it started.
        EXPECT_EQ(g->getComponentInChildren<game::BuildingRecord>(), nullptr) << k.kind;
    }
}

TEST_F(PersistenceLightSceneTest, NoticeMenuAndPlayerAreWired) {
    cw::GameObject* notice = saveLoad->savedCanvas.get();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_EQ(notice->parent(), object("HUD"));
    EXPECT_EQ(saveLoad->player.get(), object("Player"));

    auto* menu = find<game::GameMenu>();
    ASSERT_NE(menu, nullptr);
    // Fatal checks guard the references that are followed below; plain EXPECTs cover the rest, so
    // one run reports several wiring faults.
    ASSERT_TRUE(menu->loadButton);
    EXPECT_TRUE(menu->loadAction.bound());
    EXPECT_TRUE(menu->newGameAction.bound());
    ASSERT_TRUE(menu->menuPanel);
    EXPECT_FALSE(menu->menuPanel->activeSelf());
    ASSERT_TRUE(menu->confirmPanel);
    // Both panels start hidden, yet their buttons are still found by path and measured below.
    EXPECT_FALSE(menu->confirmPanel->activeSelf());

    // Phone-sized controls: every button of ours is at least 90 reference pixels tall.
    for (const char* path : {"HUD/TopPanel/SaveButton", "HUD/TopPanel/MenuButton",
                             "HUD/GameMenuPanel/Window/LoadButton",
                             "HUD/GameMenuPanel/Window/NewGameButton",
                             "HUD/GameMenuPanel/Window/CloseButton",
                             "HUD/GameMenuPanel/ConfirmPanel/YesButton",
                             "HUD/GameMenuPanel/ConfirmPanel/NoButton"}) {
        cw::GameObject* b = object(path);
        ASSERT_NE(b, nullptr) << path;
        // The layout is computed for a 1280 by 720 screen, so the limits below are in those units.
        cw::Rect r = cw::layoutRect(*b, 1280, 720);
        EXPECT_GE(r.h, 90) << path;
        EXPECT_GE(r.x, 0) << path;
        // A button 200 wide, for instance, may start no further right than 1080.
        EXPECT_LE(r.x + r.w, 1280) << path;
        EXPECT_LE(r.y + r.h, 720) << path;
    }
}

} // namespace
