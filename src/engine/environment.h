// environment.h — sky, light, fog, weather and sea colour of a scene.
//
//   Environment   the values the frontend draws the scene's mood with: a calm
//                 sea at dawn, a storm (rain, high waves, lightning every few
//                 seconds), the sunny island
//   Environment::flashAt  lightning brightness 0..1 at a time in seconds
//
// Without an Environment in the scene the renderer's defaults apply (a clear day).
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace cw {

class Environment final : public Component {
public:
    Color skyTop{0.35f, 0.6f, 0.95f, 1};
    Color skyHorizon{0.75f, 0.85f, 0.95f, 1};
    Color fogColor{0.75f, 0.85f, 0.95f, 1};
    float fogStart = 80, fogEnd = 350;
    Vec3 sunDir{-0.4f, -1, -0.3f}; // direction the sunlight travels
    float ambient = 0.45f;
    float rain = 0;                // 0..1
    float waves = 1;               // wave height: 1 calm, 3 storm
    float lightningEvery = 0;      // seconds between strikes, 0 = none
    Color seaColor{0.1f, 0.35f, 0.6f, 0.85f};

    /// Brightness of the lightning flash at `time`: strikes come roughly every
    /// `lightningEvery` seconds (varied so they do not tick like a clock),
    /// each a bright flash with a weaker second flicker.
    [[nodiscard]] float flashAt(double time) const;
};

} // namespace cw
