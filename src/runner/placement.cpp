// placement.cpp — stand points for `goto` and moving the player onto them.
#include "runner/placement.h"

#include "engine/object.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cw::qa {

namespace {
// Drops the height but does not normalise, so callers check the length before using the result as
// a direction.
Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
constexpr float kTiny = 1e-4f;
} // namespace

Vec3 shapeCentre(const WorldShape& s) {
    if (s.kind == WorldShape::Kind::Capsule) return (s.a + s.b) * 0.5f;
    return s.center;
}

float surfaceDistance(const WorldShape& s, Vec3 dir) {
    switch (s.kind) {
    case WorldShape::Kind::Sphere: return s.radius;
    case WorldShape::Kind::Capsule: {
        // The half segment's extent along dir plus the radius. With radius 0.5, an upright capsule
        // gives 0.5 for a flat dir, and one lying along dir with a half segment of 1 gives 1.5.
        Vec3 halfAxis = (s.b - s.a) * 0.5f;
        return std::fabs(dot(halfAxis, dir)) + s.radius;
    }
    case WorldShape::Kind::Box: {
        // A ray from the centre leaves the box through the nearest face it crosses.
        Vec3 local = s.rotation.conjugate().rotate(dir);
        // With half sizes (1, 1, 2) and a local direction (0.6, 0, 0.8), x gives 1 / 0.6 = 1.67
        // and z gives 2.5, so the ray leaves at 1.67. Components up to kTiny are skipped, which
        // avoids dividing by almost zero.
        float t = std::numeric_limits<float>::infinity();
        const float d[3] = {std::fabs(local.x), std::fabs(local.y), std::fabs(local.z)};
        const float h[3] = {s.half.x, s.half.y, s.half.z};
        for (int i = 0; i < 3; ++i)
            if (d[i] > kTiny) t = std::min(t, h[i] / d[i]);
        return std::isfinite(t) ? t : 0.0f;
    }
    }
    return 0;
}

Stand reachStand(const WorldShape& target, Vec3 from, Vec3 fallbackDir) {
    Vec3 c = shapeCentre(target);
    Vec3 dir = flat(from - c);
    // These length checks must come before normalized(), because a vector of almost no length has
    // no usable direction. If the fallback is vertical or zero too, -Z is taken.
    if (dir.length() < 1e-3f) dir = flat(fallbackDir);
    if (dir.length() < 1e-3f) dir = {0, 0, -1};
    dir = dir.normalized();
    float reach = surfaceDistance(target, dir) + kReachGap;
    Stand st;
    // The y here is still the height of the target's centre; placePlayer() replaces it with the
    // ground height.
    st.position = c + dir * reach;
    st.yaw = yawOf(-dir);
    return st;
}

Stand insideStand(const WorldShape& volume, Vec3 lookAt, Vec3 from, float keepYaw) {
    Stand st;
    st.position = shapeCentre(volume);
    Vec3 look = flat(lookAt - st.position);
    Vec3 walked = flat(st.position - from);
    if (look.length() > 0.05f) st.yaw = yawOf(look);
    else if (walked.length() > 0.05f) st.yaw = yawOf(walked);
    else st.yaw = keepYaw;
    return st;
}

float standHeight(const GameObject& player) {
    // The same collider the physics step stands on the ground.
    for (auto& c : player.components())
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->enabled && !col->isTrigger)
            return player.position().y - col->worldShape().lo.y;
    return 0;
}

void setPlayerPose(GameObject& player, Vec3 position, Quat rotation) {
    player.setPosition(position);
    player.setRotation(rotation);
    if (auto* rb = player.getComponent<RigidBody>()) rb->velocity = {};
}

void placePlayer(GameObject& player, const Stand& stand, const Physics& physics) {
    // Upright first: the collider's offset below the origin depends on the turn.
    Quat rot = Quat::euler(0, stand.yaw, 0);
    player.setRotation(rot);
    float lift = standHeight(player);
    Vec3 p = stand.position;
    // The ground is sampled under the stand point, not under the player's old position. With
    // ground at 2 and a lift of 0.9, the origin goes to 2.9.
    p.y = physics.groundHeight(p.x, p.z) + lift;
    setPlayerPose(player, p, rot);
}

} // namespace cw::qa
