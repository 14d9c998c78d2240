// lvl_count.cpp — mirrors experience and level; serves the level-up request.
#include "core/lvl_count.h"

#include "core/shared_state.h"
#include "engine/object.h"

#include <string>

namespace game {

void LvlCount::update() {
    if (cw::Image* i = lvlScrol.get()) i->fillAmount = shared::PlayerController::xpCount;
    if (cw::Text* t = lvlText.get()) t->text = std::to_string(shared::PlayerController::playerLVL);
    // The request is consumed here, so the pulse lasts exactly one frame.
    const bool pulse = shared::LvlCount::newLvl;
    shared::LvlCount::newLvl = false;
    if (cw::Animator* a = anim.get()) a->setBool("Anim", pulse);
}

} // namespace game
