// lvl_count.h — the level bar and number, and the one-frame level-up pulse.
#pragma once

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace game {

class LvlCount final : public cw::Component {
public:
    cw::Ref<cw::Image> lvlScrol;  // experience towards the next level
    cw::Ref<cw::Text> lvlText;    // the level in decimal digits
    cw::Ref<cw::Animator> anim;   // "Anim" true for the one frame after a level-up

    void update() override;
};

} // namespace game
