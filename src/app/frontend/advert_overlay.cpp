// advert_overlay.cpp — layout, countdown and controls of the test advert.
#include "app/frontend/advert_overlay.h"

#include "engine/registry.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace cw::desktop {

namespace {

UiItem rectItem(const Rect& r, Color c, bool rounded) {
    UiItem it;
    it.kind = UiItem::Kind::Rect;
    it.rect = {r.x, r.y, r.w, r.h, c, 1, rounded, false};
    return it;
}

UiItem labelItem(const Rect& r, std::string text, float size, Color c, bool bold) {
    UiItem it;
    it.kind = UiItem::Kind::Label;
    it.label = {r.x, r.y, r.w, r.h, std::move(text), c, size, 0, bold};
    return it;
}

// The smaller ratio wins, so a layout made for 1280 by 720 fits on both axes: 2340 by 1080 gives
// 1.5 from the height, not 1.83 from the width.
float scaleOf(int w, int h) { return std::min(static_cast<float>(w) / 1280.0f, static_cast<float>(h) / 720.0f); }

// A name the registry doesn't know counts as false, so no reward is promised for it.
bool staticTrue(std::string_view dotted) {
    const StaticField* f = Registry::global().findStatic(dotted);
    return f && f->read() != 0;
}

const char* rewardLine(AdvertReward r) {
    switch (r) {
    case AdvertReward::Revive: return "Watch to the end to come back to life";
    case AdvertReward::Materials: return "Watch to the end for 10 wood and 10 stone";
    case AdvertReward::ReviveAndMaterials: return "Watch to the end: back to life, 10 wood and 10 stone";
    case AdvertReward::None: break;
    }
    return "";
}

} // namespace

// Both flags can be set at once, so the combined case is tested before the single ones.
AdvertReward pendingAdvertReward() {
    const bool revive = staticTrue("CanvasContoller.dieBool"), boost = staticTrue("CanvasContoller.boostBool");
    if (revive && boost) return AdvertReward::ReviveAndMaterials;
    if (revive) return AdvertReward::Revive;
    return boost ? AdvertReward::Materials : AdvertReward::None;
}

// Has to run regularly while the service shows, since append and handle rely on the state kept
// here. The start time and reward are latched when active_ turns true; handle clears active_ on
// dismissal, so the next showing gets its own countdown. With a length of 15, a start at 100 and
// now at 104, 11 seconds remain.
void AdvertOverlay::update(const LocalAdService& ads, double now, AdvertReward reward) {
    if (!ads.showing()) {
        active_ = false;
        return;
    }
    // What a showing promises is decided when it starts.
    if (!active_) startedAt_ = now, reward_ = reward;
    active_ = true;
    remaining_ = std::max(0.0f, ads.advertLength - static_cast<float>(now - startedAt_));
}

// Skip and Close stand 40 reference pixels in from the bottom corners; on a
// small phone they keep a thumb's height and grow upwards.
Rect AdvertOverlay::skipRect(int w, int h) const {
    const float s = scaleOf(w, h), bh = thumbSized(70, s);
    return {40 * s, static_cast<float>(h) - 40 * s - bh, 200 * s, bh};
}

// The 240 is the 200 width plus the 40 margin: on a 1280 by 720 view the button runs from x 1040
// to 1240, mirroring Skip at 40 to 240.
Rect AdvertOverlay::closeRect(int w, int h) const {
    const float s = scaleOf(w, h), bh = thumbSized(70, s);
    return {static_cast<float>(w) - 240 * s, static_cast<float>(h) - 40 * s - bh, 200 * s, bh};
}

// Items are pushed back to front: the backdrop over the whole viewport first, then the box, the
// texts and the buttons, each label after its rect.
void AdvertOverlay::append(RenderList& list) const {
    if (!active_) return;
    const int w = list.viewportW, h = list.viewportH;
    const float s = scaleOf(w, h), fw = static_cast<float>(w), fh = static_cast<float>(h);
    const Color white{1, 1, 1, 1};
    list.ui.push_back(rectItem({0, 0, fw, fh}, {0.08f, 0.1f, 0.16f, 0.97f}, false));
    const Rect box{fw * 0.2f, fh * 0.18f, fw * 0.6f, fh * 0.5f};
    list.ui.push_back(rectItem(box, {0.2f, 0.45f, 0.7f, 1}, true));
    list.ui.push_back(labelItem({0, fh * 0.22f, fw, 90 * s}, "Advert", 64 * s, white, true));
    const bool paying = reward_ != AdvertReward::None;
    // Rounded up so the text never reads 0 while time is left: 4.2 shows as 5, and 1 stays until
    // Close appears.
    const int secs = static_cast<int>(std::ceil(remaining_));
    std::string line, countdown;
    if (paying) {
        line = rewardLine(reward_);
        countdown = remaining_ > 0 ? "Reward in " + std::to_string(secs) + " s" : "Tap Close for your reward";
    } else {
        line = "A short break from the island";
        countdown = remaining_ > 0 ? "You can close it in " + std::to_string(secs) + " s" : "Thanks for watching";
    }
    list.ui.push_back(labelItem({box.x, fh * 0.22f + 100 * s, box.w, 40 * s}, line, 30 * s, {0.85f, 0.9f, 1, 1}, false));
    list.ui.push_back(labelItem({box.x, fh * 0.22f + 160 * s, box.w, 40 * s}, countdown, 30 * s, white, false));
    const Rect skip = skipRect(w, h);
    list.ui.push_back(rectItem(skip, {0.35f, 0.35f, 0.4f, 1}, true));
    // Skipping a paying advert gives the reward up; say so on the button.
    list.ui.push_back(labelItem(skip, paying ? "Skip, no reward" : "Skip", (paying ? 24 : 30) * s, white, false));
    // The same condition and rectangle that handle uses, so Close can be pressed just when and
    // where it is drawn. Change them together.
    if (remaining_ <= 0) {
        const Rect close = closeRect(w, h);
        list.ui.push_back(rectItem(close, {0.2f, 0.65f, 0.3f, 1}, true));
        list.ui.push_back(labelItem(close, "Close", 30 * s, white, true));
    }
}

// Takes w and h in the units of the mouse coordinates; they should match the viewport append draws
// into, or the hit areas drift from the buttons. The event that dismisses the advert is still
// reported as consumed, so the game doesn't react to it as well.
bool AdvertOverlay::handle(const SDL_Event& e, LocalAdService& ads, int w, int h) {
    if (!active_) return false;
    float x = -1, y = -1;
    bool lift = false;
    // SDL can also report a touch as a mouse event; leaving those out means a touch is judged
    // once, by its finger event.
    if (e.type == SDL_MOUSEBUTTONUP && e.button.which != SDL_TOUCH_MOUSEID) {
        x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y), lift = true;
    } else if (e.type == SDL_FINGERUP) {
        // SDL gives finger positions as fractions of the window, so 0.5 on a 1280 wide view
        // becomes 640.
        x = e.tfinger.x * static_cast<float>(w), y = e.tfinger.y * static_cast<float>(h), lift = true;
    } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        // Escape skips at any moment, while Return and Space wait for the countdown. Key repeats
        // are filtered out above, so a key held down since play doesn't dismiss the advert.
        if (e.key.keysym.sym == SDLK_ESCAPE) {
            ads.finishShowing(ShowResult::Skipped);
            // Cleared here rather than at the next update, so append stops drawing at once and
            // later events go to the game.
            active_ = false;
        } else if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_SPACE) && remaining_ <= 0) {
            ads.finishShowing(ShowResult::Finished);
            active_ = false;
        }
    }
    if (lift) {
        // Buttons act on release, and Skip needs no countdown. A lift anywhere else changes
        // nothing but is still kept from the game.
        if (skipRect(w, h).contains(x, y)) {
            ads.finishShowing(ShowResult::Skipped);
            active_ = false;
        } else if (remaining_ <= 0 && closeRect(w, h).contains(x, y)) {
            ads.finishShowing(ShowResult::Finished);
            active_ = false;
        }
    }
    // While it shows, the game underneath gets no pointer or key input.
    return e.type != SDL_QUIT && e.type != SDL_WINDOWEVENT;
}

} // namespace cw::desktop
