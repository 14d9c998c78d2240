// ui_target.h — what a finger can touch on a built frame.
//
//   UiTarget   an interactive interface rect (button or joystick) as laid out,
//              or an open screen's picture that stops a tap (cover)
//   targetAt   the topmost target under a point: where a tap goes
#pragma once

#include "engine/handle.h"
#include "engine/ui.h"

#include <cstdint>
#include <vector>

namespace cw {

struct UiTarget {
    enum class Kind : uint8_t { Button, Joystick, Cover } kind = Kind::Button;
    ObjectId object;
    Rect rect; // viewport pixels
};

/// The first of `targets` (topmost first) under (x, y); null when the point
/// is on the world. A cover found first means the tap belongs to a screen
/// that has nothing there to press.
[[nodiscard]] inline const UiTarget* targetAt(const std::vector<UiTarget>& targets, float x,
                                              float y) {
    for (const UiTarget& t : targets)
        if (t.rect.contains(x, y)) return &t;
    return nullptr;
}

} // namespace cw
