// water_zone.cpp — showing the drink button and drinking.
#include "gathering/water_zone.h"

#include "core/shared_state.h"
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/world.h"

namespace game {

namespace {
// A reference that resolves to nothing is skipped, so callers need no check of their own.
void show(const cw::ObjRef& ref, bool on) {
    if (cw::GameObject* o = ref.get()) o->setActive(on);
}
} // namespace

void WaterZone::start() {
    // Hidden from the start, so the button first appears when the player enters the trigger.
    show(Canvas, false);
    audioS = getComponent<cw::AudioSource>();
}

void WaterZone::onTriggerEnter(cw::Collider& other) {
    if (other.gameObject().tag == "Player") show(Canvas, true);
}

void WaterZone::onTriggerExit(cw::Collider& other) {
    if (other.gameObject().tag == "Player") show(Canvas, false);
}

void WaterZone::DrinkWater() {
    if (audioS) audioS->play();
    world().destroy(water);
    shared::PlayerController::waterCount += kDrink; // not capped here
    // Hidden here because the player is still inside the zone when drinking, so no exit has hidden
    // it yet.
    show(Canvas, false);
    gameObject().setActive(false);
    shared::PlayerController::reclamInt += 1;
}

} // namespace game
