// satrt_canv.h — the start menu and the timed scenes of the opening.
//
//   SatrtCanv    start menu: start, new game (the ship), load (the island);
//                the load button is usable only while a save exists ("Done" > 0)
//   StormScene   the ship in the storm: the island 10.2 s after it starts
//   IntroDone    the island's opening: screens and player hidden for 11.12 s and
//                then shown with the tutorial, or shown at once when a save exists
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/ui.h"

namespace game {

class SatrtCanv final : public cw::Component {
public:
    cw::ObjRef startButton;
    cw::ObjRef buttPanel;
    cw::Ref<cw::Button> loadButton;

    void update() override;
    void StartGame();
    void NewGame();
    void LoadGame();
};

class StormScene final : public cw::Component {
public:
    void start() override;

private:
    cw::Routine NextScene();
};

class IntroDone final : public cw::Component {
public:
    cw::ObjRef cannvases;
    cw::ObjRef player;
    cw::ObjRef tutorialCanvas;

    void start() override;

private:
    cw::Routine Done();
};

} // namespace game
