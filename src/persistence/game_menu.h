// game_menu.h — the in-game menu of the main scene: load and new game.
//
//   GameMenu::Open / Close              show and hide the menu panel
//   GameMenu::Load                      the saved game: vitals, level, inventory
//                                       and tools (loadAction), then the main
//                                       scene again so the saved place comes back
//   GameMenu::AskNewGame                shows the Yes/No confirmation
//   GameMenu::ConfirmNewGame            plays the opening (newGameScene); as the
//                                       old scene ends the store is cleared
//                                       (newGameAction) and the shared state is
//                                       put back to its start values
//   GameMenu::CancelNewGame             hides the confirmation
//   GameMenu::update                    the load button is usable only while a
//                                       save exists ("Done" above 0)
//
// Loading an empty store would set every vital to 0 and kill the player, so the
// load control follows "Done" like the start menu's. The save operations are
// reached through action bindings set in the scene, as a button would.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

#include <string>

namespace game {

class GameMenu final : public cw::Component {
public:
    cw::ObjRef menuPanel;
    cw::ObjRef confirmPanel;
    cw::Ref<cw::Button> loadButton;
    cw::ActionBinding loadAction;    // "SaveLoad.LoadGame"
    cw::ActionBinding newGameAction; // "SaveLoad.NewGame"
    std::string loadScene = "Light";
    std::string newGameScene = "ShipScene";

    void update() override;

    void Open();
    void Close();
    void Load();
    void AskNewGame();
    void ConfirmNewGame();
    void CancelNewGame();

private:
    [[nodiscard]] bool saveExists() const;
    static void show(const cw::ObjRef& panel, bool on);
};

} // namespace game
