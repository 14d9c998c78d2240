// build_resurces.cpp — one entry of the build menu.
#include "building/build_resurces.h"

#include "core/entry_needs.h"
#include "core/shared_state.h"

namespace game {

void BuildResurces::start() {
    entry::labelAmount(woodText, wood);
    entry::labelAmount(stoneText, stone);
    entry::labelLevel(lvlText, buildLVL);
}

void BuildResurces::update() {
    woodBool = entry::testNeed(shared::Resources::woodResource, wood, woodText);
    stoneBool = entry::testNeed(shared::Resources::stoneResource, stone, stoneText);
    // Deliberately before the level test below: the button lags the level by a frame.
    if (auto* b = Button.get()) b->interactable = woodBool && stoneBool && lvlBool;
    lvlBool = entry::testLevel(buildLVL, lockImage, lvlImage);
}

} // namespace game
