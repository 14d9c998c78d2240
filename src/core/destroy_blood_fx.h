// destroy_blood_fx.h — the blood effect: where it faces, and how it goes.
//
//   kBloodYaw        the one turn every blood effect is cloned with
//   spillBlood       the effect cloned at a place, facing that way
//   DestroyBloodFX   removes the effect shortly after it appears
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/handle.h"
#include "engine/world.h"

namespace game {

/// The blood effect faces the same way whatever was hit: the castaway, a native
/// or the crocodile.
inline constexpr float kBloodYaw = -82.221f;

/// Clones `blood` at `at` turned by kBloodYaw; nothing when no effect is set.
inline void spillBlood(cw::World& world, const cw::TemplateRef& blood, cw::Vec3 at) {
    if (blood) world.clone(blood, at, cw::Quat::euler(0, kBloodYaw, 0));
}

class DestroyBloodFX final : public cw::Component {
public:
    /// Seconds the effect stays in the scene.
    static constexpr float kLifetime = 0.8f;
    void start() override;
};

} // namespace game
