// craft_resources.cpp — labels once at start, needs and gate every frame.
#include "crafting/craft_resources.h"

#include "core/entry_needs.h"
#include "core/shared_state.h"

namespace game {

void CraftResources::start() {
    entry::labelAmount(woodText, wood);
    entry::labelAmount(stoneText, stone);
    entry::labelAmount(ironText, iron);
    entry::labelLevel(lvlText, craftLVL);
}

void CraftResources::update() {
    woodBool = entry::testNeed(shared::Resources::woodResource, wood, woodText);
    stoneBool = entry::testNeed(shared::Resources::stoneResource, stone, stoneText);
    ironBool = entry::testNeed(shared::Resources::ironResource, iron, ironText);
    // Deliberately before the level test below: the button lags the level by a frame.
    if (auto* b = button.get()) b->interactable = woodBool && stoneBool && ironBool && lvlBool;
    lvlBool = entry::testLevel(craftLVL, lockImage, lvlImage);
}

} // namespace game
