// facing.h — turning a creature about the vertical axis to face a point.
//
//   turnTowards(obj, target, maxDegrees)   at most maxDegrees this call
//
// A standing creature's agent does not turn it (it only faces where it walks),
// so a native punching or a crocodile biting turns to the player itself: the
// club and the jaws strike forward.
#pragma once

#include "engine/math.h"

namespace cw {
class GameObject;
}

namespace game {

void turnTowards(cw::GameObject& obj, cw::Vec3 target, float maxDegrees);

} // namespace game
