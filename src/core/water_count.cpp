// water_count.cpp — mirrors PlayerController.waterCount every frame.
#include "core/water_count.h"

#include "core/shared_state.h"
#include "core/status_thresholds.h"
#include "engine/object.h"

namespace game {

// Reads the shared water value once per frame, so the bar's fill and the pulse test always agree;
// 0.4 itself already pulses.
void WaterCount::update() {
    const float v = shared::PlayerController::waterCount;
    if (cw::Image* i = waterScrole.get()) i->fillAmount = v;
    if (cw::Animator* a = anim.get()) a->setBool("Anim", status::low(v));
}

} // namespace game
