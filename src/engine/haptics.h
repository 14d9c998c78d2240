// haptics.h — short vibrations the game asks for, for a frontend to play.
//
//   Haptic    what was felt: a blow taken, a blow landed, a tap refused
//   Haptics   the requests of the frames since the frontend last took them;
//             a frontend without a motor (the desktop, the headless runner)
//             never takes them, and only the latest few are kept
//   pulseMs   how long each one buzzes on a phone
//
// Game code says what happened; whether and how a device shakes is the
// frontend's, under the player's setting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cw {

enum class Haptic : uint8_t { HitTaken, HitLanded, Refused };

[[nodiscard]] constexpr int pulseMs(Haptic h) {
    switch (h) {
    case Haptic::HitTaken:
        return 60;
    case Haptic::HitLanded:
        return 25;
    case Haptic::Refused:
        return 15;
    }
    return 0;
}

class Haptics {
  public:
    static constexpr size_t kKept = 8;
    void pulse(Haptic h);
    /// The requests since the last take, oldest first; empties the list.
    [[nodiscard]] std::vector<Haptic> take();
    [[nodiscard]] size_t pending() const { return pending_.size(); }

  private:
    std::vector<Haptic> pending_;
};

} // namespace cw
