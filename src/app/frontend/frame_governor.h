// frame_governor.h — how often and how finely the game draws, for a phone's battery and heat.
//
//   FrameGovernor          the frame cap (60 a second, 30 with the battery saver) and
//                          the render scale: a step down while frames run late, a step
//                          up again when there is room, never under a readable floor
//   FrameGovernor::due     whether a frame is due now under the cap
//   FrameGovernor::drawn   what a drawn frame took, which moves the scale
//   FrameGovernor::skipped a due frame left undrawn: the cap still paces the next
//   samePicture            whether two render lists show the same picture, so a
//                          screen that holds still is not drawn again
//
// The scale is a share of the render resolution the frontend starts with (1 is
// that resolution). Late means a frame came more than a fifth of a period after
// the one before; the scale drops after a window in which a third of the frames
// were late, and rises after three windows in a row on time with the frame's own
// work under half the period. A rise that turned out late again waits twice as
// long before the next, so a phone whose screen fill is the limit settles on one
// step instead of swinging.
#pragma once

#include "engine/render_list.h"

namespace cw::desktop {

class FrameGovernor {
  public:
    static constexpr int kCap = 60, kBatterySaverCap = 30;
    static constexpr float kStep = 0.85f;       // each step keeps this share of the pixels' side
    static constexpr double kWindowSeconds = 2; // frames judged together

    void setCap(int framesPerSecond);
    [[nodiscard]] int cap() const { return cap_; }
    /// The lowest scale allowed, 0..1 (1 keeps the start's resolution).
    void setFloor(float floor);
    [[nodiscard]] float scale() const { return scale_; }

    /// True when a frame is due at `now` seconds; the browser's animation frames
    /// can come at 90 or 120 a second, and some of them are then let pass.
    [[nodiscard]] bool due(double now) const;
    /// A frame was drawn at `now`; `work` seconds of it were the game's own
    /// (input, world, render list, draw calls).
    void drawn(double now, double work);
    /// A frame was due at `now` and not drawn (nothing changed): the next is
    /// due a period later, and the scale is not judged by it.
    void skipped(double now);

  private:
    void judgeWindow();

    int cap_ = kCap;
    float floor_ = 1, scale_ = 1;
    double last_ = -1;      // when the last frame was drawn
    double skippedAt_ = -1; // when the last due frame was left undrawn
    double windowStart_ = -1;
    int frames_ = 0, late_ = 0;
    double work_ = 0;
    int roomyWindows_ = 0; // windows in a row with room to spare
    int roomyNeeded_ = 3;  // before the next step up
    bool justRaised_ = false;
};

/// True when `a` and `b` show the same picture: camera, light, weather, the
/// ground's revision, every instance and every interface item alike.
[[nodiscard]] bool samePicture(const RenderList& a, const RenderList& b);

} // namespace cw::desktop
