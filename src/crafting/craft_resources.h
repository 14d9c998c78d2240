// craft_resources.h — CraftResources: one craft entry of the workbench screen.
//
// Shows what the entry needs (its own scene amounts, independent of what the craft
// action spends), turns each need red while the inventory lacks it, locks the
// entry below its level, and makes the craft button usable only when all four
// tests pass. The button is set before the level test, so it follows the level
// result of the previous frame.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

#include <cstdint>

namespace game {

class CraftResources : public cw::Component {
public:
    int32_t craftLVL = 0;
    int32_t wood = 0;
    int32_t stone = 0;
    int32_t iron = 0;
    cw::Ref<cw::Text> woodText;
    cw::Ref<cw::Text> stoneText;
    cw::Ref<cw::Text> ironText;
    cw::Ref<cw::Text> lvlText;
    cw::ObjRef lockImage;
    cw::ObjRef lvlImage;
    cw::Ref<cw::Button> button;
    bool woodBool = false;
    bool stoneBool = false;
    bool ironBool = false;
    bool lvlBool = false;

    void start() override;
    void update() override;
};

} // namespace game
