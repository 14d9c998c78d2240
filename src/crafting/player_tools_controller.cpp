// player_tools_controller.cpp — first held tool wins; the bare hand otherwise.
#include "crafting/player_tools_controller.h"

#include "crafting/tool_table.h"
#include "engine/object.h"

#include <array>

namespace game {

void PlayerToolsController::update() {
    // Same order as kTools; the hand is the ninth, shown when nothing is held.
    const std::array<const cw::ObjRef*, kToolCount + 1> models{
        &dubina, &dubina2, &dubina3, &dubina4, &axe, &axe2, &kirka, &kirka2, &hand};
    size_t shown = kToolCount;
    for (size_t i = 0; i < kToolCount; ++i)
        if (*kTools[i].flag) {
            shown = i;
            break;
        }
    for (size_t i = 0; i < models.size(); ++i)
        if (auto* o = models[i]->get()) o->setActive(i == shown);
}

} // namespace game
