// stone_res.cpp — what a stone gives.
#include "gathering/stone_res.h"

#include "core/shared_state.h"

namespace game {

StoneRes::StoneRes() : RefillingNode(NodeKind::Stone, {-1.0f, 0.15f, &shared::Resources::stoneResource}) {}

} // namespace game
