// on_verstack_enter.cpp — the workbench opens for the player only.
#include "crafting/on_verstack_enter.h"

#include "core/shared_state.h"
#include "engine/object.h"
#include "engine/physics.h"

namespace game {

void OnVerstackEnter::onTriggerEnter(cw::Collider& other) {
    if (other.gameObject().tag == "Player") shared::OnVerstackEnter::onVerstackEnter = true;
}

} // namespace game
