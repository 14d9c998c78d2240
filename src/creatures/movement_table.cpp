// movement_table.cpp — the row tests, in the order the table gives them.
#include "creatures/movement_table.h"

namespace game {

MoveRow moveRow(float d, float r, float attackDistance) {
    if (d > r) return MoveRow::Return;
    if (d == r) return MoveRow::Stand;
    if (d >= attackDistance && d < r) return MoveRow::Chase;
    if (d < attackDistance) return MoveRow::Attack;
    return MoveRow::None;
}

} // namespace game
