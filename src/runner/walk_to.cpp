// walk_to.cpp — steering the on-screen joystick towards a point.
#include "runner/walk_to.h"

#include <cmath>

namespace cw::qa {

namespace {
// The game turns at 64 degrees a second pushed fully sideways and at 24 a
// second pushed half way; it walks at full speed however far it is pushed up.
constexpr float kFull = 1.0f, kHalf = 0.45f;
constexpr float kTurnOnTheSpot = 12.0f; // off course by more: stop and turn
constexpr float kOnCourse = 2.0f;       // within this: walk straight
constexpr float kClose = 1.5f;          // metres: from here on, aim closely first
constexpr float kCloseAim = 1.0f;
} // namespace

float turnTo(Vec3 pos, float yaw, Vec3 to) {
    Vec3 d{to.x - pos.x, 0, to.z - pos.z};
    if (d.length() < 1e-4f) return 0;
    float turn = std::fmod(yawOf(d) - yaw, 360.0f);
    if (turn > 180) turn -= 360;
    if (turn <= -180) turn += 360;
    return turn;
}

Stick steer(Vec3 pos, float yaw, Vec3 to) {
    float turn = turnTo(pos, yaw, to);
    float side = turn > 0 ? 1.0f : -1.0f;
    if (std::fabs(turn) > kTurnOnTheSpot) return {side * kFull, 0};
    if (std::hypot(to.x - pos.x, to.z - pos.z) < kClose && std::fabs(turn) > kCloseAim)
        return {side * kHalf, 0};
    if (std::fabs(turn) > kOnCourse) return {side * kHalf, 1};
    return {0, 1};
}

Stick faceTowards(Vec3 pos, float yaw, Vec3 to, float toleranceDeg) {
    float turn = turnTo(pos, yaw, to);
    if (std::fabs(turn) <= toleranceDeg) return {};
    float side = turn > 0 ? 1.0f : -1.0f;
    return {side * (std::fabs(turn) > kTurnOnTheSpot ? kFull : kHalf), 0};
}

} // namespace cw::qa
