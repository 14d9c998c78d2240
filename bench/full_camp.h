// full_camp.h — the island as the benchmarks set it up.
//
//   playerStart()   where "Light" puts the player, read once from the scene
//   fullCamp()      every one of the 65 building slots (all fifteen kinds at
//                   their slot counts) written into a store, in rings around
//                   the player's start, as a long-playing player's camp stands
#pragma once

#include "engine/math.h"
#include "platform/store.h"

namespace bench {

[[nodiscard]] cw::Vec3 playerStart();
/// Returns the number of slots written.
int fullCamp(cw::Store& store);

} // namespace bench
