// build_resurces.h — one entry of the build menu.
//
//   BuildResurces::start   fills the wood, stone and level labels once
//   BuildResurces::update  colours the needs, enables the button, shows the lock
//
// The button is set before the level test, so it follows the previous frame's
// level result: an entry becomes usable one frame after the player reaches its
// level (and in the very first frame lvlBool holds its scene value).
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

#include <cstdint>

namespace game {

class BuildResurces : public cw::Component {
public:
    int32_t buildLVL = 0;
    int32_t wood = 0;
    int32_t stone = 0;
    cw::ObjRef lockImage;
    cw::Ref<cw::Button> Button;
    cw::Ref<cw::Text> woodText;
    cw::Ref<cw::Text> stoneText;
    cw::Ref<cw::Text> lvlText;
    cw::ObjRef lvlImage;
    bool woodBool = false;
    bool stoneBool = false;
    bool lvlBool = false;

    void start() override;
    void update() override;
};

} // namespace game
