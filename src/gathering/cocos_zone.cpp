// cocos_zone.cpp — showing the take button and taking the coconut.
#include "gathering/cocos_zone.h"

#include "core/shared_state.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/world.h"

namespace game {

// Tracks whether the player is inside the trigger, shows the take button to match, and on taking
// updates the shared counters and removes the coconut.
void CocosZone::onTriggerEnter(cw::Collider& other) {
    if (other.gameObject().tag == "Player") cocosZone = true;
}

void CocosZone::onTriggerExit(cw::Collider& other) {
    if (other.gameObject().tag == "Player") cocosZone = false;
}

void CocosZone::update() {
    if (cw::GameObject* c = cocosCanvas.get()) c->setActive(cocosZone);
}

void CocosZone::TakeCocos() {
    shared::Resources::worldCocosNumber -= 1;
    cocosZone = false;
    shared::PlayerController::takeCocos = true;
    shared::Resources::cocosResource += 1;
    world().destroy(cocosCanvas);
    world().destroy(cocos);
    // The zone's own object goes too, so unlike a picked bush no trigger stays behind to react to
    // the player.
    world().destroy(&gameObject());
}

} // namespace game
