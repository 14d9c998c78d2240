// walk_to.h — `walkto`: the player walked to a thing with the joystick alone.
//
//   WalkGoal        where the walk ends: a point to stand on, how near is
//                   there, and what to face on arrival
//   steer           one frame's joystick push towards a point, tank-style:
//                   turn on the spot when far off course, then push up
//   faceTowards     one frame's push that only turns, for the last look
//
// The walk is a player's input: every frame runs as the game runs it, so time
// passes, vitals fall and creatures react while the castaway walks.
#pragma once

#include "engine/math.h"

namespace cw::qa {

struct Stick {
    float h = 0, v = 0;
};

/// One frame's push from `pos` facing `yaw` (degrees) towards `to`; near
/// `to` it turns on the spot until it faces it closely, so it does not circle.
[[nodiscard]] Stick steer(Vec3 pos, float yaw, Vec3 to);
/// One frame's turn towards `to`; zero once facing it within `toleranceDeg`.
[[nodiscard]] Stick faceTowards(Vec3 pos, float yaw, Vec3 to, float toleranceDeg);
/// The signed turn (degrees, right positive) from `yaw` to facing `to` from `pos`.
[[nodiscard]] float turnTo(Vec3 pos, float yaw, Vec3 to);

} // namespace cw::qa
