// food_count.h — the food bar: fill and the low-food pulse.
#pragma once

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/ui.h"

namespace game {

class FoodCount final : public cw::Component {
public:
    cw::Ref<cw::Image> foodScrole; // filled to the food fraction
    cw::Ref<cw::Animator> anim; // "Anim" at or below 0.4

    void update() override;
};

} // namespace game
