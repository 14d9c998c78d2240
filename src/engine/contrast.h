// contrast.h — how well a text stands out from what it is drawn on.
//
//   luminance      a colour's relative luminance (sRGB, 0 black .. 1 white)
//   contrastRatio  (lighter + 0.05) / (darker + 0.05): 1 : 1 to 21 : 1
//   blend          `c` at `alpha` over an opaque `below`
//   readableOn     `ink` moved toward white (or black, on a light ground) just
//                  far enough to reach `least` : 1 on `ground`; its hue kept
//
// A need the player lacks is written in red, a done one in green: on the dark
// panels of the workbench and the build list a full red reads at under 4 : 1.
// Small text wants 4.5 : 1 to be read at arm's length in daylight.
#pragma once

#include "engine/math.h"

namespace cw {

inline constexpr float kReadableContrast = 4.5f;

[[nodiscard]] float luminance(Color c);
[[nodiscard]] float contrastRatio(Color a, Color b);
[[nodiscard]] Color blend(Color below, Color c, float alpha);
[[nodiscard]] Color readableOn(Color ink, Color ground, float least = kReadableContrast);

} // namespace cw
