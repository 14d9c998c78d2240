// game_menu_test.cpp — the in-game menu: load only while a save exists, load
// brings the saved place back through a scene reload, new game asks first.
#include "persistence_fixture.h"

#include "core/shared_state.h"
#include "persistence/game_menu.h"
#include "engine/ui.h"

namespace {

namespace sh = game::shared;

// Writes the shared state in every frame hook, as the player's vitals do.
struct Hoarder : cw::Component {
    void update() override { sh::Resources::woodResource += 1; }
};

class GameMenuTest : public test::PersistenceTest {
protected:
    void loadWithMenu(const std::string& extra = "") {
        loadMainScene(extra + R"(
            {"name": "Menu", "components": [{"type": "RectTransform"}], "children": [
                {"name": "Load", "components": [{"type": "Image"},
                    {"type": "Button", "onClick": "GameMenu.Load"}]},
                {"name": "Confirm", "active": false}]},
            {"name": "MenuLogic", "components": [{"type": "GameMenu", "menuPanel": "Menu",
                "confirmPanel": "Menu/Confirm", "loadButton": "Menu/Load",
                "loadAction": "SaveLoad.LoadGame", "newGameAction": "SaveLoad.NewGame",
                "loadScene": "PersistenceMain", "newGameScene": "PersistenceMain"}]})",
                      {8, 0, 8}, {0, 90, 0});
        frames(1);
    }
    game::GameMenu* menu() const { return find<game::GameMenu>(); }
    cw::Button* loadButton() const { return object("Menu/Load")->getComponent<cw::Button>(); }
};

TEST_F(GameMenuTest, LoadIsUsableOnlyWhileASaveExists) {
    loadWithMenu();
    EXPECT_FALSE(loadButton()->interactable);
    // Loading an empty store would set health to 0, so 0.8 still standing at the end shows that
    // neither the click nor the direct call reached LoadGame.
    sh::PlayerController::healthCount = 0.8f;
    EXPECT_FALSE(loadButton()->click());
    menu()->Load(); // not through the button: still refused
    frames(1);
    EXPECT_FLOAT_EQ(sh::PlayerController::healthCount, 0.8f) << "an empty load would kill";

    saveLoad()->SaveGame();
    frames(1);
    EXPECT_TRUE(loadButton()->interactable);
    saveLoad()->NewGame();
    frames(1);
    EXPECT_FALSE(loadButton()->interactable);
}

TEST_F(GameMenuTest, LoadRestoresProgressAndReloadsTheScene) {
    loadWithMenu();
    sh::Resources::stoneResource = 4;
    sh::PlayerController::foodCount = 0.4f;
    saveLoad()->SaveGame();
    sh::Resources::stoneResource = 0;
    sh::PlayerController::foodCount = 1;
    // Zeroed along with the progress above, so the 1 expected at the end cannot be left over from
    // the save.
    sh::SaveLoad::isPlayerSavedInt = 0;
    // The reloaded scene has a Player of the same name, so looking it up again would prove
    // nothing; this reference turns false once the old object is gone.
    cw::ObjRef oldPlayer(object("Player"));
    frames(1);

    EXPECT_TRUE(loadButton()->click());
    // Checked before any frame runs: the click itself restores the progress, and the scene reload
    // follows.
    EXPECT_EQ(sh::Resources::stoneResource, 4);
    EXPECT_FLOAT_EQ(sh::PlayerController::foodCount, 0.4f);
    frames(2);
    EXPECT_FALSE(oldPlayer) << "the scene was loaded again";
    EXPECT_EQ(sh::SaveLoad::isPlayerSavedInt, 1) << "so the player's start takes the saved place";
}

TEST_F(GameMenuTest, NewGameAsksFirstAndClearsOnlyOnYes) {
    loadWithMenu();
    saveLoad()->SaveGame();
    frames(1);
    menu()->Open();
    menu()->AskNewGame();
    EXPECT_TRUE(object("Menu/Confirm")->activeSelf());
    menu()->CancelNewGame();
    EXPECT_FALSE(object("Menu/Confirm")->activeSelf());
    EXPECT_EQ(store.getInt("Done"), 1) << "No keeps the save";

    menu()->AskNewGame();
    menu()->ConfirmNewGame();
    EXPECT_FALSE(object("Menu")->activeSelf());
    frames(1); // cleared as the old scene's last frame ends
    EXPECT_TRUE(store.snapshot().empty());
    frames(1);
    EXPECT_EQ(sh::SaveLoad::isPlayerSavedInt, 0);
}

TEST_F(GameMenuTest, NewGameStartsFromEveryStartValueAsAFreshLaunchDoes) {
    cw::Registry::global().type<Hoarder>("TestHoarder").frameHook();
    loadWithMenu(R"({"name": "Hoarder", "components": [{"type": "TestHoarder"}]},)");
    // The old game: every class-wide field away from its start value (wood 33,
    // level 7, the better axe, health 0.24, the tutorial's build mark ...).
    const cw::Registry& reg = cw::Registry::global();
    for (const cw::StaticField& f : reg.staticFields()) f.write(f.initial == 0 ? 7 : 0);
    sh::Resources::woodResource = 33;
    sh::ToolsChoys::axe2 = true;
    sh::PlayerController::healthCount = 0.24f;
    sh::Tutorial::build = 1;
    cw::ObjRef oldMenu(&menu()->gameObject());
    menu()->ConfirmNewGame();
    frames(1); // the old scene's last frame hooks still run, then the new scene loads
    ASSERT_FALSE(oldMenu) << "the new game's scene is in";
    for (const cw::StaticField& f : reg.staticFields())
        EXPECT_EQ(f.read(), f.initial) << f.owner << "." << f.name;
}

TEST_F(GameMenuTest, OpenAndCloseShowTheMenuWithoutTheConfirmation) {
    loadWithMenu();
    menu()->Close();
    EXPECT_FALSE(object("Menu")->activeSelf());
    // Asking while the menu is closed leaves a confirmation pending; Open has to put it away.
    // activeSelf reads the panel's own flag, so a hidden parent cannot make this pass.
    menu()->AskNewGame();
    menu()->Open();
    EXPECT_TRUE(object("Menu")->activeSelf());
    EXPECT_FALSE(object("Menu/Confirm")->activeSelf());
}

} // namespace
