// game_registry.cpp — registers every subsystem.
#include "core/game_registry.h"

#include "core/shared_state.h"
#include "engine/registry.h"

namespace game {

// Engine types come first, then the class-wide state, then the subsystems. registerBuilding looks
// up only a type it has registered itself.
void registerGame(cw::Registry& reg) {
    cw::registerPlatformTypes(reg);
    shared::registerSharedState(reg);
    registerCore(reg);
    registerGathering(reg);
    registerCrafting(reg);
    registerBuilding(reg);
    registerPersistence(reg);
    registerCreatures(reg);
    registerFlow(reg);
    registerAds(reg);
    registerHints(reg);
}

} // namespace game
