// healt_count.cpp — mirrors PlayerController.healthCount every frame.
#include "core/healt_count.h"

#include "core/shared_state.h"
#include "core/status_thresholds.h"
#include "engine/object.h"

namespace game {

// A dead player's health is held at -2 by PlayerController::update, so fillAmount and both
// threshold tests can receive a negative value here.
void HealtCount::update() {
    const float v = shared::PlayerController::healthCount;
    if (cw::Image* i = healtScrole.get()) i->fillAmount = v;
    if (cw::GameObject* w = Canvas.get()) w->setActive(status::veryLow(v));
    if (cw::Animator* a = anim.get()) a->setBool("Anim", status::low(v));
}

} // namespace game
