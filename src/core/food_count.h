// food_count.h — the food bar: fill and the low-food pulse.
#pragma once

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace game {

class FoodCount final : public cw::Component {
public:
    cw::Ref<cw::Image> foodScrole; // filled to the food fraction
    cw::Ref<cw::Animator> anim; // "Anim" at or below 0.4

    void update() override;
};

} // namespace game
