// craft_resources.cpp — labels once at start, needs and gate every frame.
#include "crafting/craft_resources.h"

#include "core/shared_state.h"
#include "platform/object.h"

#include <string>

namespace game {

namespace {

void setLabel(const cw::Ref<cw::Text>& label, const std::string& text) {
    if (auto* t = label.get()) t->text = text;
}

/// One material test: red and false while the inventory holds less than needed.
bool testNeed(int32_t have, int32_t need, const cw::Ref<cw::Text>& label) {
    bool enough = have >= need;
    if (auto* t = label.get()) t->color = enough ? cw::Color::white() : cw::Color::red();
    return enough;
}

void show(const cw::ObjRef& ref, bool visible) {
    if (auto* o = ref.get()) o->setActive(visible);
}

} // namespace

void CraftResources::start() {
    setLabel(woodText, std::to_string(wood));
    setLabel(stoneText, std::to_string(stone));
    setLabel(ironText, std::to_string(iron));
    setLabel(lvlText, "LVL " + std::to_string(craftLVL));
}

void CraftResources::update() {
    woodBool = testNeed(shared::Resources::woodResource, wood, woodText);
    stoneBool = testNeed(shared::Resources::stoneResource, stone, stoneText);
    ironBool = testNeed(shared::Resources::ironResource, iron, ironText);
    // Deliberately before the level test below: the button lags the level by a frame.
    if (auto* b = button.get()) b->interactable = woodBool && stoneBool && ironBool && lvlBool;
    bool locked = shared::PlayerController::playerLVL < craftLVL;
    show(lockImage, locked);
    show(lvlImage, locked);
    lvlBool = !locked;
}

} // namespace game
