// sleep_night.h — a sleep is seen as a night passing, not a castaway standing.
//
//   hints::nightClock    the clock shown `seconds` into a sleep ("22:00" .. "06:00")
//   hints::nightDark     how dark the screen is `seconds` into a sleep (0..1)
//   SleepNight           on the interface: when the sleep screen's "Anim" turns on
//                        (a sleep began) the `overlay` darkens over the screen for
//                        the whole sleep and `clockText` runs through the night
#pragma once

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

#include <string>

namespace game {

namespace hints {
/// From the press of Sleep to the reward.
inline constexpr float kSleepSeconds = 13;
[[nodiscard]] std::string nightClock(float seconds);
[[nodiscard]] float nightDark(float seconds);
} // namespace hints

class SleepNight final : public cw::Component {
public:
    cw::Ref<cw::Animator> sleepAnim;
    cw::ObjRef overlay;
    cw::Ref<cw::Text> clockText;
    float darkest = 0.82f; // alpha of the overlay deep in the night

    void start() override;
    void update() override;

    [[nodiscard]] bool night() const { return age_ >= 0; }

private:
    bool wasOn_ = false;
    float age_ = -1;
};

} // namespace game
