// can_build.h — the placement ghost's overlap check and tint.
//
//   CanBuild::start          the new ghost starts free (onTrigger false)
//   CanBuild::onTriggerEnter a "StaticModel" sets onTrigger
//   CanBuild::onTriggerExit  a "StaticModel" clears it
//   CanBuild::update         red while blocked, green while free
//
// One flag, not a count: leaving any static model clears it, even while the
// ghost still touches another. The screen controller reads onTrigger for the
// OK button.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/ui.h"

namespace game {

class CanBuild : public cw::Component {
public:
    /// The ghost's material; every other mesh of the ghost shares it.
    cw::Ref<cw::MeshRenderer> material;

    // Translucent tints given as 8-bit channels (255, 0, 0, 110). Colour channels
    // here run 0..1, so they are scaled by 1/255: taken as they stand they would
    // saturate and the ghost would lose its see-through alpha of 110/255.
    static constexpr cw::Color kBlocked = cw::Color::rgba8(255, 0, 0, 110);
    static constexpr cw::Color kFree = cw::Color::rgba8(0, 255, 0, 110);

    void start() override;
    void update() override;
    void onTriggerEnter(cw::Collider& other) override;
    void onTriggerExit(cw::Collider& other) override;
};

} // namespace game
