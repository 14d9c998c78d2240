// tree_zone_enter.cpp — the player's stay and exit switch the zone's canvas.
#include "gathering/tree_zone_enter.h"

#include "engine/object.h"
#include "engine/physics.h"

namespace game {

void TreeZoneEnter::onTriggerStay(cw::Collider& other) {
    if (other.gameObject().tag != "Player") return;
    if (cw::GameObject* c = canvas.get()) c->setActive(true);
}

void TreeZoneEnter::onTriggerExit(cw::Collider& other) {
    if (other.gameObject().tag != "Player") return;
    // A fallen tree's canvas is gone already.
    if (cw::GameObject* c = canvas.get()) c->setActive(false);
}

} // namespace game
