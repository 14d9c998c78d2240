// host.h — what the frontend's host decides: a desktop's window and loop, or a
// page's canvas and animation frames.
//
//   host::windowPaces()      true where the frontend paces its own frames (the
//                            desktop); false where the page's animation frames do
//   host::haveDisplay()      whether there is a screen to open a window on
//   host::renderScaleFloor   the fewest drawn pixels per screen pixel the governor
//                            may step down to (the desktop never steps)
//   host::LoopHooks / run    the frame loop: natively run() loops until a frame
//                            says stop; in the page it hands the loop to the
//                            browser and returns at once
//   host::buzz(ms)           one vibration of the device; false where there is none
//
// One implementation per host, chosen by the build: app/native/host.cpp or
// app/browser/host.cpp. Nothing else in the frontend asks which host it is on.
#pragma once

#include <functional>
#include <memory>

namespace cw::desktop::host {

[[nodiscard]] bool windowPaces();
[[nodiscard]] bool haveDisplay();
/// `pixelScale` is the window's drawn pixels per screen coordinate; 0 when the
/// governor keeps its own floor.
[[nodiscard]] float renderScaleFloor(float pixelScale);

struct LoopHooks {
    std::function<bool()> frame;      ///< one frame; false once the game is over
    std::function<bool()> holdsStill; ///< true while nothing needs drawing soon
    std::function<void()> close;      ///< after the last frame
};
void run(std::unique_ptr<LoopHooks> hooks);

[[nodiscard]] bool buzz(int ms);

} // namespace cw::desktop::host
