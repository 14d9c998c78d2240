// frame_governor.cpp — the frame cap, the render scale's steps and the still-picture test.
#include "app/frontend/frame_governor.h"

#include <algorithm>
#include <cstring>

namespace cw::desktop {

namespace {
// A frame may come this much early and still count as on time: animation
// frames jitter by a millisecond or two around the display's period.
constexpr double kEarlyShare = 0.2;
constexpr double kLateShare = 1.2;
constexpr double kRoomShare = 0.5;
constexpr int kMaxRoomyWindows = 48; // a step up at least every minute and a half
} // namespace

void FrameGovernor::setCap(int framesPerSecond) {
    cap_ = std::clamp(framesPerSecond, 1, 1000);
}

void FrameGovernor::setFloor(float floor) {
    floor_ = std::clamp(floor, 0.1f, 1.0f);
    scale_ = std::max(scale_, floor_);
}

bool FrameGovernor::due(double now) const {
    const double since = last_ >= 0 ? last_ : skippedAt_;
    return since < 0 || now - since >= (1.0 - kEarlyShare) / cap_;
}

void FrameGovernor::drawn(double now, double work) {
    const double period = 1.0 / cap_;
    if (last_ >= 0) {
        ++frames_;
        if (now - last_ > kLateShare * period) ++late_;
        work_ += work;
    }
    last_ = now;
    skippedAt_ = -1;
    if (windowStart_ < 0) windowStart_ = now;
    if (now - windowStart_ >= kWindowSeconds) {
        judgeWindow();
        windowStart_ = now;
        frames_ = late_ = 0;
        work_ = 0;
    }
}

void FrameGovernor::skipped(double now) {
    // The gap it leaves is no lateness: the window starts again after it.
    last_ = -1;
    windowStart_ = -1;
    frames_ = late_ = 0;
    work_ = 0;
    skippedAt_ = now;
}

void FrameGovernor::judgeWindow() {
    if (frames_ == 0) return;
    const double period = 1.0 / cap_;
    if (late_ * 3 >= frames_) {
        // A step up that brought the lateness back waits twice as long next time.
        if (justRaised_) roomyNeeded_ = std::min(roomyNeeded_ * 2, kMaxRoomyWindows);
        justRaised_ = false;
        roomyWindows_ = 0;
        scale_ = std::max(floor_, scale_ * kStep);
        return;
    }
    justRaised_ = false;
    if (late_ > 0 || work_ / frames_ > kRoomShare * period || scale_ >= 1) {
        roomyWindows_ = 0;
        return;
    }
    if (++roomyWindows_ < roomyNeeded_) return;
    roomyWindows_ = 0;
    scale_ = std::min(1.0f, scale_ / kStep);
    // Within a hair of the start's resolution is the start's resolution.
    if (scale_ > 0.99f) scale_ = 1;
    justRaised_ = true;
}

namespace {
bool sameInstance(const DrawInstance& a, const DrawInstance& b) {
    return a.shape == b.shape && a.color == b.color &&
           std::memcmp(a.model, b.model, sizeof a.model) == 0;
}
} // namespace

bool samePicture(const RenderList& a, const RenderList& b) {
    const bool scene =
        a.cameraEye == b.cameraEye && a.cameraTarget == b.cameraTarget && a.fovYDeg == b.fovYDeg &&
        a.sunDir == b.sunDir && a.skyTop == b.skyTop && a.skyHorizon == b.skyHorizon &&
        a.fogColor == b.fogColor && a.fogStart == b.fogStart && a.fogEnd == b.fogEnd &&
        a.ambient == b.ambient && a.sea == b.sea && a.seaLevel == b.seaLevel &&
        a.seaColor == b.seaColor && a.waveScale == b.waveScale && a.flash == b.flash &&
        a.rain == b.rain && a.time == b.time && a.viewportW == b.viewportW &&
        a.viewportH == b.viewportH && a.terrain.present == b.terrain.present &&
        a.terrain.revision == b.terrain.revision && a.terrain.originX == b.terrain.originX &&
        a.terrain.originZ == b.terrain.originZ && a.terrain.size == b.terrain.size;
    return scene && a.ui == b.ui &&
           std::equal(a.instances.begin(), a.instances.end(), b.instances.begin(),
                      b.instances.end(), sameInstance);
}

} // namespace cw::desktop
