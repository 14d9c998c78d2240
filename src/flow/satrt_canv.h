// satrt_canv.h — the start menu: start, new game (the ship), load (the island).
//
//   SatrtCanv::update      the load button is usable only while a save exists
//                          ("Done" > 0), checked every frame
//   SatrtCanv::StartGame   the start button gives way to the new-game/load panel
//   SatrtCanv::NewGame     the ship scene; the store is not cleared
//   SatrtCanv::LoadGame    the saved progress back (vitals, level, inventory,
//                          tools), then the island
//   SatrtCanv::ContinueGame  back where the game was when the phone or the
//                          window closed it (offered only then, see resume_point.h)
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace game {

class SatrtCanv final : public cw::Component {
  public:
    cw::ObjRef startButton;
    cw::ObjRef buttPanel;
    cw::Ref<cw::Button> loadButton;
    cw::ObjRef continueButton; // shown while there is a point to continue from

    void update() override;
    void StartGame();
    void NewGame();
    void LoadGame();
    void ContinueGame();
};

} // namespace game
