// healt_count.h — the health bar: fill, low-health pulse and the very-low warning.
#pragma once

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace game {

class HealtCount final : public cw::Component {
public:
    cw::Ref<cw::Image> healtScrole; // filled to the health fraction
    cw::ObjRef Canvas; // full-screen warning, shown at or below 0.2
    cw::Ref<cw::Animator> anim; // "Anim" at or below 0.4

    void update() override;
};

} // namespace game
