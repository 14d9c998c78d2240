// status_thresholds.h — when a status bar pulses and when a warning shows.
//
// Both compare single-precision vitals and include the boundary.
#pragma once

namespace game::status {

/// The bar's "Anim" pulse: the vital is low.
[[nodiscard]] constexpr bool low(float v) { return v <= 0.4f; }
/// The full-screen warning of health and energy: the vital is very low.
[[nodiscard]] constexpr bool veryLow(float v) { return v <= 0.2f; }

} // namespace game::status
