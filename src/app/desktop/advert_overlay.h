// advert_overlay.h — the test advert the desktop shows while the advert service is showing.
//
//   AdvertOverlay::update  follows the service: notices a new showing, runs its countdown
//   AdvertOverlay::append  the full-screen advert as interface items on top of the frame
//   AdvertOverlay::handle  Skip (any time) and Close (after the countdown) by pointer or key
//
// The world is paused by the service meanwhile, so the countdown runs on real time.
#pragma once

#include "platform/ads.h"
#include "platform/render_list.h"
#include "platform/ui.h"

#include <SDL.h>

namespace cw::desktop {

class AdvertOverlay {
public:
    /// `now` in seconds of real time.
    void update(const LocalAdService& ads, double now);
    [[nodiscard]] bool active() const { return active_; }
    /// Seconds left before Close appears (0 once it may be closed).
    [[nodiscard]] float remaining() const { return remaining_; }
    void append(RenderList& list, const LocalAdService& ads) const;
    /// True when the event belonged to the advert (everything does while it shows).
    bool handle(const SDL_Event& e, LocalAdService& ads, int viewW, int viewH);

    [[nodiscard]] Rect skipRect(int viewW, int viewH) const;
    [[nodiscard]] Rect closeRect(int viewW, int viewH) const;

private:
    bool active_ = false;
    double startedAt_ = 0;
    float remaining_ = 0;
};

} // namespace cw::desktop
