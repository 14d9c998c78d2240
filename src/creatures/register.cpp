// register.cpp — describes this subsystem's components to the engine.
#include "core/game_registry.h"

#include "platform/registry.h"

namespace game {

void registerCreatures(cw::Registry& reg) { (void)reg; }

} // namespace game
