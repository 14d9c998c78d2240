// register.cpp — describes this subsystem's components to the engine.
#include "core/game_registry.h"

#include "platform/registry.h"

namespace game {

void registerGathering(cw::Registry& reg) { (void)reg; }

} // namespace game
