// game_registry.h — one call that describes every game component to the engine.
//
// Each subsystem registers its own classes (fields, actions, class-wide state)
// in its register.cpp; registerGame() calls them all, plus the engine's types.
#pragma once

namespace cw {
class Registry;
}

namespace game {

void registerCore(cw::Registry& reg);
void registerGathering(cw::Registry& reg);
void registerCrafting(cw::Registry& reg);
void registerBuilding(cw::Registry& reg);
void registerPersistence(cw::Registry& reg);
void registerCreatures(cw::Registry& reg);
void registerFlow(cw::Registry& reg);
void registerAds(cw::Registry& reg);
void registerHints(cw::Registry& reg);

/// Registers the engine's and the game's types into `reg` (idempotent).
void registerGame(cw::Registry& reg);

} // namespace game
