// water_count.h — the water bar: fill and the low-water pulse.
#pragma once

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace game {

class WaterCount final : public cw::Component {
public:
    cw::Ref<cw::Image> waterScrole; // filled to the water fraction
    cw::Ref<cw::Animator> anim; // "Anim" at or below 0.4

    void update() override;
};

} // namespace game
