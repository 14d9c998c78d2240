// iron_res.h — iron ore: bare hands, clubs and pickaxes break it for one iron
// (and 0.35 experience); it is whole again at once.
//
//   IronRes   breaks when -2 < HP <= 0, a wider test than the stone's (see
//             refilling_node.h for the break)
#pragma once

#include "gathering/refilling_node.h"

namespace game {

class IronRes final : public RefillingNode {
public:
    IronRes();
};

} // namespace game
