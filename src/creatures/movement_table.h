// movement_table.h — which row of the creatures' movement table applies.
//
//   MoveRow        returning to the post or marker, standing, chasing, attacking
//   moveRow(d, r, attackDistance)
//                  the first row whose test holds, in the table's order:
//                  d > r, d == r, attackDistance <= d < r, d < attackDistance
//
// Natives attack nearer than 2, the crocodile nearer than 3.5; both share the
// order, so a player exactly at the radius makes either creature stand still.
#pragma once

#include <cstdint>

namespace game {

enum class MoveRow : uint8_t {
    Return, // d > r: walk to the post or marker
    Stand,  // d == r: speed 0, every bool false
    Chase,  // attackDistance <= d < r: run to the player
    Attack, // d < attackDistance: stand and strike
    None,   // no test holds (a distance that is not a number): nothing changes
};

[[nodiscard]] MoveRow moveRow(float d, float r, float attackDistance);

} // namespace game
