// canvas_contoller.h — CanvasContoller: the main screen controller of the island.
//
//   start / update        panels follow the shared state every frame: build mode,
//                         the OK button, the craft screen, the attack button of the
//                         tool in hand and whether attacking is possible, the sleep
//                         screen, the death screen
//   menu actions          open and close the build menu, inventory and craft screen
//   equip actions         Dubina .. Kirka2: take a crafted tool in hand
//   tab actions           the two tabs of the craft screen
//   Sleep / Sleeping      the sleep and its timed reward (unguarded: each call pays)
//   Restart               clear the stored settings, reload, full vitals
//   Resume / BoostVideo   ask for the rewarded advert; the reward stays pending
//   Save                  nothing (the save component does the saving)
#pragma once

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui.h"

namespace game {

class CanvasContoller : public cw::Component {
public:
    cw::ObjRef topPanel;
    cw::ObjRef workingPanel;
    cw::ObjRef buildPanel;
    cw::ObjRef buildCanvas;
    cw::ObjRef inventoryCanvas;
    cw::ObjRef interfaceCanvas;
    cw::ObjRef craftCanvas;
    cw::ObjRef instrumentsPanel;
    cw::ObjRef weaponsPanel;
    cw::ObjRef dieCanvas;
    cw::Ref<cw::Button> okBuildButton;
    cw::ObjRef attackButton;
    cw::ObjRef woodAttackButton;
    cw::ObjRef ironStonAttackButton;
    cw::Ref<cw::Animator> sleepCanvasAnimator;
    cw::ObjRef sleepCanvas;
    cw::Ref<cw::Button> craftWeapBut;
    cw::Ref<cw::Button> craftInstrumBut;
    /// Found on the controller's own object at start; its clip is the sleep sound.
    cw::AudioSource* audioS = nullptr;

    void start() override;
    void update() override;

    void BuildCanvasOn();
    void CloseBuildCanvas();
    void InventoryCanvasOn();
    void CloseIventoryCanvas();
    void CloseICraftCanvas();
    void Sleep();
    void Save();
    void Restart();
    void Resume();
    void BoostVideo();

    void Dubina();
    void Dubina2();
    void Dubina3();
    void Dubina4();
    void Axe();
    void Axe2();
    void Kirka();
    void Kirka2();

    void CraftWeaponsButton();
    void CraftInstrumentsButton();

    cw::Routine Sleeping();
};

} // namespace game
