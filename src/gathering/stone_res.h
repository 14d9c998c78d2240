// stone_res.h — a stone: bare hands, clubs and pickaxes break it for one stone
// (and 0.15 experience); it is whole again at once.
//
//   StoneRes   breaks when -1 < HP <= 0 (see refilling_node.h for the break)
#pragma once

#include "gathering/refilling_node.h"

namespace game {

class StoneRes final : public RefillingNode {
public:
    StoneRes();
};

} // namespace game
