// satrt_canv.cpp — the start menu's buttons.
#include "flow/satrt_canv.h"

#include "persistence/load_progress.h"
#include "persistence/resume_point.h"
#include "persistence/stored_keys.h"
#include "engine/world.h"

namespace game {

void SatrtCanv::update() {
    if (cw::Button* b = loadButton.get()) b->interactable = world().store().getInt(keys::Done) > 0;
    if (cw::GameObject* o = continueButton.get()) {
        const bool offered = offersToContinue(world().store());
        if (o->activeSelf() != offered) o->setActive(offered);
    }
}

void SatrtCanv::StartGame() {
    if (cw::GameObject* o = startButton.get()) o->setActive(false);
    if (cw::GameObject* o = buttPanel.get()) o->setActive(true);
}

// A new game does not clear the store: a saved camp comes back on the island.
void SatrtCanv::NewGame() {
    // A new game is not the one the point was kept for.
    retireResumePoint(world().store());
    endContinueOffer();
    world().loadScene("ShipScene");
}

// The whole save comes back, as the in-game menu's load brings it: the
// progress now, the camp and the player's place as the island starts.
void SatrtCanv::LoadGame() {
    endContinueOffer();
    if (world().store().getInt(keys::Done) > 0) loadProgress(world().store());
    world().loadScene("Light");
}

void SatrtCanv::ContinueGame() {
    continueFromResumePoint(world());
}

} // namespace game
