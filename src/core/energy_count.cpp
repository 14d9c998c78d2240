// energy_count.cpp — mirrors PlayerController.energyCount every frame.
#include "core/energy_count.h"

#include "core/shared_state.h"
#include "core/status_thresholds.h"
#include "engine/object.h"

namespace game {

// Reads the shared value once, so bar, warning and pulse agree within a frame. Each target is
// tested separately; a missing one skips only itself.
void EnergyCount::update() {
    const float v = shared::PlayerController::energyCount;
    if (cw::Image* i = enegyScrole.get()) i->fillAmount = v;
    if (cw::GameObject* w = Canvas.get()) w->setActive(status::veryLow(v));
    if (cw::Animator* a = anim.get()) a->setBool("Anim", status::low(v));
}

} // namespace game
