// entry_needs.cpp — need labels, their colours and the level lock of a menu entry.
#include "core/entry_needs.h"

#include "core/shared_state.h"
#include "engine/object.h"

#include <string>

namespace game::entry {

namespace {
// An empty reference is skipped, so an entry may lack either picture.
void show(const cw::ObjRef& ref, bool visible) {
    if (auto* o = ref.get()) o->setActive(visible);
}
} // namespace

void labelAmount(const cw::Ref<cw::Text>& label, int32_t amount) {
    if (auto* t = label.get()) t->text = std::to_string(amount);
}

void labelLevel(const cw::Ref<cw::Text>& label, int32_t level) {
    if (auto* t = label.get()) t->text = "LVL " + std::to_string(level);
}

// The answer comes from the numbers alone, so a missing label does not change it. Having exactly
// the needed amount is enough: 5 of 5 gives true.
bool testNeed(int32_t have, int32_t need, const cw::Ref<cw::Text>& label) {
    const bool enough = have >= need;
    if (auto* t = label.get()) t->color = enough ? cw::Color::white() : cw::Color::red();
    return enough;
}

// Reads the shared player level on each call. For level 3, a player at 2 sees both pictures and
// gets false; at 3 both are hidden.
bool testLevel(int32_t level, const cw::ObjRef& lockImage, const cw::ObjRef& lvlImage) {
    const bool locked = shared::PlayerController::playerLVL < level;
    show(lockImage, locked);
    show(lvlImage, locked);
    return !locked;
}

} // namespace game::entry
