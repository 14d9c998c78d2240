// advert_overlay.h — the test advert the desktop shows while the advert service is showing.
//
//   AdvertReward           what watching to the end pays the player, if anything
//   pendingAdvertReward    the reward the game has waiting for the next finished advert
//   AdvertOverlay::update  follows the service: notices a new showing, runs its countdown
//   AdvertOverlay::append  the full-screen advert as interface items on top of the frame
//   AdvertOverlay::handle  Skip (any time) and Close (after the countdown) by pointer or key
//
// The world is paused by the service meanwhile, so the countdown runs on real time.
// The overlay talks to the player: it never shows the service's placement names,
// and it promises a reward only when the game has one waiting (any finished advert
// pays what is pending, an interstitial included).
#pragma once

#include "engine/ads.h"
#include "engine/render_list.h"
#include "engine/ui.h"

#include <SDL.h>

#include <cstdint>

namespace cw::desktop {

enum class AdvertReward : uint8_t { None, Revive, Materials, ReviveAndMaterials };

/// The reward the game's revive and boost flags have waiting (read by name from
/// the shared game state, so the frontend needs no game header).
[[nodiscard]] AdvertReward pendingAdvertReward();

class AdvertOverlay {
public:
    /// `now` in seconds of real time.
    void update(const LocalAdService& ads, double now, AdvertReward reward = AdvertReward::None);
    [[nodiscard]] bool active() const { return active_; }
    /// Seconds left before Close appears (0 once it may be closed).
    [[nodiscard]] float remaining() const { return remaining_; }
    void append(RenderList& list) const;
    /// True when the event belonged to the advert (everything does while it shows).
    bool handle(const SDL_Event& e, LocalAdService& ads, int viewW, int viewH);

    [[nodiscard]] Rect skipRect(int viewW, int viewH) const;
    [[nodiscard]] Rect closeRect(int viewW, int viewH) const;

private:
    bool active_ = false;
    double startedAt_ = 0;
    float remaining_ = 0;
    AdvertReward reward_ = AdvertReward::None;
};

} // namespace cw::desktop
