// energy_count.h — the energy bar: fill, low-energy pulse and the very-low warning.
#pragma once

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace game {

class EnergyCount final : public cw::Component {
public:
    cw::Ref<cw::Image> enegyScrole; // filled to the energy fraction
    cw::ObjRef Canvas; // full-screen warning, shown at or below 0.2
    cw::Ref<cw::Animator> anim; // "Anim" at or below 0.4

    void update() override;
};

} // namespace game
