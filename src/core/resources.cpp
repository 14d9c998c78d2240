// resources.cpp — writes every counter into its label each frame.
#include "core/resources.h"

#include "core/shared_state.h"
#include "engine/object.h"

#include <cstdint>
#include <string>

namespace game {

namespace {
// Copies the shared inventory counters into their text labels as plain decimals, so 12 becomes
// "12". An unset label is skipped without affecting the others, and the text is rebuilt every
// frame even when the count is unchanged.
void show(const cw::Ref<cw::Text>& label, int32_t count) {
    if (cw::Text* t = label.get()) t->text = std::to_string(count);
}
} // namespace

void Resources::update() {
    using R = shared::Resources;
    show(woodResText, R::woodResource);
    show(stoneResText, R::stoneResource);
    show(ironResText, R::ironResource);
    show(meatResText, R::meatResource);
    show(fishResText, R::fishResource);
    show(bobsResText, R::bobsResource);
    show(cocosResText, R::cocosResource);
}

} // namespace game
