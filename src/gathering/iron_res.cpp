// iron_res.cpp — what iron ore gives.
#include "gathering/iron_res.h"

#include "core/shared_state.h"

namespace game {

IronRes::IronRes() : RefillingNode(NodeKind::Iron, {-2.0f, 0.35f, &shared::Resources::ironResource}) {}

} // namespace game
