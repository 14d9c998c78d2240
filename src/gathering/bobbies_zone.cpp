// bobbies_zone.cpp — showing the take button and picking the bush.
#include "gathering/bobbies_zone.h"

#include "core/shared_state.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/world.h"

namespace game {

// Draws the bush's yield once at start, shows the take button while the player is inside the
// trigger, and pays the yield when picked.
void BobbiesZone::start() { bobs = world().random().range(1, 3); }

void BobbiesZone::onTriggerEnter(cw::Collider& other) {
    if (other.gameObject().tag == "Player") bobbiesZone = true;
}

void BobbiesZone::onTriggerExit(cw::Collider& other) {
    if (other.gameObject().tag == "Player") bobbiesZone = false;
}

void BobbiesZone::update() {
    // Once TakeBobbies has destroyed the canvas the handle gives null, so re-entering a picked
    // bush shows nothing.
    if (cw::GameObject* c = bobbiesCanvas.get()) c->setActive(bobbiesZone);
}

void BobbiesZone::TakeBobbies() {
    bobbiesZone = false;
    world().destroy(bobbiesCanvas);
    world().destroy(bobbies);
    shared::Resources::bobsResource += bobs;
}

} // namespace game
