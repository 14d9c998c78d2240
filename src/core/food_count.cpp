// food_count.cpp — mirrors PlayerController.foodCount every frame.
#include "core/food_count.h"

#include "core/shared_state.h"
#include "core/status_thresholds.h"
#include "engine/object.h"

namespace game {

// Only reads the shared value; the decay and the limits are applied in PlayerController::update.
// Either target may be missing.
void FoodCount::update() {
    const float v = shared::PlayerController::foodCount;
    if (cw::Image* i = foodScrole.get()) i->fillAmount = v;
    if (cw::Animator* a = anim.get()) a->setBool("Anim", status::low(v));
}

} // namespace game
