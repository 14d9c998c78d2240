// fish_zone.cpp — the fishing waits, their cancellation and the spot's end.
#include "gathering/fish_zone.h"

#include "core/shared_state.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/world.h"

#include <algorithm>

namespace game {

void FishZone::onTriggerEnter(cw::Collider& other) {
    if (other.gameObject().tag == "Player") fishZone = true;
}

void FishZone::onTriggerExit(cw::Collider& other) {
    if (other.gameObject().tag != "Player") return;
    fishZone = false;
    shared::PlayerController::fishing = false;
    for (cw::RoutineId id : waits_) stopRoutine(id);
    waits_.clear();
}

void FishZone::update() {
    if (cw::GameObject* c = fishCnvas.get()) c->setActive(fishZone);
    if (fishNumber > kMaxCatches) {
        fishZone = false;
        world().destroy(&gameObject());
    }
}

void FishZone::Fishing() {
    // Forget the waits that ended so the list does not grow over a long stay.
    cw::RoutineScheduler& rs = world().routines();
    waits_.erase(std::remove_if(waits_.begin(), waits_.end(),
                                [&](cw::RoutineId id) { return !rs.running(id); }),
                 waits_.end());
    waits_.push_back(startRoutine(FishingCurotine()));
}

cw::Routine FishZone::FishingCurotine() {
    shared::PlayerController::fishing = true;
    co_await cw::wait(kWaitSeconds);
    shared::PlayerController::fishing = false;
    shared::Resources::fishResource += 1;
    fishNumber += 1;
}

} // namespace game
