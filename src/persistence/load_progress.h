// load_progress.h — a save's progress copied from the store into the game.
//
//   loadProgress   vitals, level, inventory and crafted tools from the store
//                  into the shared values every scene reads; the camp and the
//                  player's place come back when the main scene starts
//   loadTools      the crafted tools' part of it (the resume point's too)
//
// Both loads run it before the main scene loads: the in-game menu's (through
// SaveLoad.LoadGame) and the start menu's, so a load after a restart brings
// back the same game as a load while playing.
#pragma once

#include "platform/store.h"

namespace game {

void loadProgress(const cw::Store& store);
void loadTools(const cw::Store& store);

} // namespace game
