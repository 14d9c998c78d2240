// facing.cpp — yaw-only turning at a bounded rate.
#include "creatures/facing.h"

#include "engine/object.h"

#include <algorithm>
#include <cmath>

namespace game {

void turnTowards(cw::GameObject& obj, cw::Vec3 target, float maxDegrees) {
    cw::Vec3 d = target - obj.position();
    d.y = 0;
    if (d.lengthSq() < 1e-6f) return; // standing on the point: any heading will do
    const float want = cw::yawOf(d);
    const float have = obj.eulerAngles().y;
    // Shortest way round, in (-180, 180].
    float diff = std::fmod(want - have + 540.0f, 360.0f) - 180.0f;
    diff = std::clamp(diff, -maxDegrees, maxDegrees);
    obj.setRotation(cw::Quat::euler(0, have + diff, 0));
}

} // namespace game
