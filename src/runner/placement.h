// placement.h — where `goto` stands the player, and moving the player there.
//
//   kReachGap          the gap between the player's centre and the surface of the
//                      target's volume at swing reach
//   surfaceDistance    from a shape's centre to its surface, along a flat direction
//   reachStand         a stand point at swing reach of a shape, approached from `from`
//   insideStand        the centre of a trigger volume
//   standHeight        how far the player's origin sits above the ground it stands on
//   placePlayer        sets the player's pose on the ground and stops its body
//
// The player's tools swing on a pivot about 0.4 m in front of its centre and reach
// about 1.2 m; standing with the target's volume 0.7 m ahead puts half a metre of
// the swing inside it.
#pragma once

#include "engine/math.h"
#include "engine/physics.h"

namespace cw {
class GameObject;
}

namespace cw::qa {

inline constexpr float kReachGap = 0.7f;

/// The centre of a world shape (a capsule's: the middle of its segment).
[[nodiscard]] Vec3 shapeCentre(const WorldShape& s);
/// Distance from the shape's centre to its surface along the flat unit direction `dir`.
[[nodiscard]] float surfaceDistance(const WorldShape& s, Vec3 dir);

struct Stand {
    Vec3 position; // on the ground plane only in x and z; y set by placePlayer
    float yaw = 0; // degrees, facing
};

/// At swing reach of `target`, coming from `from`; `fallbackDir` is used when
/// `from` is over the target's centre.
[[nodiscard]] Stand reachStand(const WorldShape& target, Vec3 from, Vec3 fallbackDir);
/// At the centre of `volume`, facing `lookAt`, else the way from `from`, else `keepYaw`.
[[nodiscard]] Stand insideStand(const WorldShape& volume, Vec3 lookAt, Vec3 from, float keepYaw);

/// Height of the player's origin above the bottom of its own solid collider
/// (what physics stands on the ground); 0 without one.
[[nodiscard]] float standHeight(const GameObject& player);
/// Moves the player to the stand on the ground, facing `yaw`, and zeroes its velocity.
void placePlayer(GameObject& player, const Stand& stand, const Physics& physics);
/// Sets the player's pose exactly (teleport, goto start) and zeroes its velocity.
void setPlayerPose(GameObject& player, Vec3 position, Quat rotation);

} // namespace cw::qa
