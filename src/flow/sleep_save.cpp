// sleep_save.cpp — only the player's own collider counts.
#include "flow/sleep_save.h"

#include "core/shared_state.h"
#include "engine/object.h"
#include "engine/physics.h"

namespace game {

void SleepSave::onTriggerEnter(cw::Collider& other) {
    if (other.gameObject().tag == "Player") shared::SleepSave::inSleepTregger = true;
}

void SleepSave::onTriggerExit(cw::Collider& other) {
    if (other.gameObject().tag == "Player") shared::SleepSave::inSleepTregger = false;
}

} // namespace game
