// build_resurces.cpp — one entry of the build menu.
#include "building/build_resurces.h"

#include "core/shared_state.h"
#include "platform/object.h"

#include <string>

namespace game {

namespace {
constexpr cw::Color kShort{1, 0, 0, 1};
constexpr cw::Color kEnough = cw::Color::white();

// Colours a need's label and tells whether the stock covers it.
bool testNeed(int32_t have, int32_t need, const cw::Ref<cw::Text>& label) {
    bool enough = have >= need;
    if (auto* t = label.get()) t->color = enough ? kEnough : kShort;
    return enough;
}

void show(const cw::ObjRef& ref, bool visible) {
    if (auto* o = ref.get()) o->setActive(visible);
}
} // namespace

void BuildResurces::start() {
    if (auto* t = woodText.get()) t->text = std::to_string(wood);
    if (auto* t = stoneText.get()) t->text = std::to_string(stone);
    if (auto* t = lvlText.get()) t->text = "LVL " + std::to_string(buildLVL);
}

void BuildResurces::update() {
    woodBool = testNeed(shared::Resources::woodResource, wood, woodText);
    stoneBool = testNeed(shared::Resources::stoneResource, stone, stoneText);

    if (auto* b = Button.get()) b->interactable = woodBool && stoneBool && lvlBool;

    bool locked = shared::PlayerController::playerLVL < buildLVL;
    show(lvlImage, locked);
    show(lockImage, locked);
    lvlBool = !locked;
}

} // namespace game
