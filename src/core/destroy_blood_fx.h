// destroy_blood_fx.h — the blood effect removes itself shortly after it appears.
#pragma once

#include "platform/component.h"

namespace game {

class DestroyBloodFX final : public cw::Component {
public:
    /// Seconds the effect stays in the scene.
    static constexpr float kLifetime = 0.8f;
    void start() override;
};

} // namespace game
