// game_menu.cpp — the in-game menu's actions and its load button.
#include "persistence/game_menu.h"

#include "core/shared_state.h"
#include "persistence/stored_keys.h"
#include "engine/object.h"
#include "engine/world.h"

namespace game {

// Switches two panels on and off and starts a load or a new game through actions bound in the
// scene. A stored Done count above 0 unlocks loading, both for the button and inside Load.
bool GameMenu::saveExists() const { return world().store().getInt(keys::Done) > 0; }

void GameMenu::show(const cw::ObjRef& panel, bool on) {
    // A reference that yields no object is skipped, so a scene may leave either panel out.
    if (cw::GameObject* p = panel.get()) p->setActive(on);
}

void GameMenu::update() {
    if (cw::Button* b = loadButton.get()) b->interactable = saveExists();
}

void GameMenu::Open() {
    show(confirmPanel, false);
    show(menuPanel, true);
}

void GameMenu::Close() {
    show(confirmPanel, false);
    show(menuPanel, false);
}

void GameMenu::Load() {
    // The button is disabled without a save; this guards other callers too.
    if (!saveExists()) return;
    if (!loadAction.invoke()) world().log("GameMenu: the load action is not bound");
    Close();
    world().loadScene(loadScene);
}

void GameMenu::AskNewGame() { show(confirmPanel, true); }

void GameMenu::CancelNewGame() { show(confirmPanel, false); }

void GameMenu::ConfirmNewGame() {
    if (!newGameAction.bound() || !newGameAction.target) {
        world().log("GameMenu: the new-game action is not bound");
        return;
    }
    Close();
    // A new game starts as a fresh launch does: an empty store and every shared
    // value at its start, not the old game's inventory, tools, level and vitals.
    // Both happen as the old scene's last frame ends, so none of its hooks (the
    // tutorial marking itself done, the vitals' decay) writes into the new game.
    cw::World* w = &world();
    world().loadScene(newGameScene, [w, clearStore = newGameAction] {
        if (!clearStore.invoke()) w->log("GameMenu: the new-game action's object is gone");
        shared::resetSharedState();
    });
}

} // namespace game
