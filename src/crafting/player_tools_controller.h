// player_tools_controller.h — PlayerToolsController: the model in the player's hand.
//
// Each frame exactly one of nine models is shown: the first held tool in the order
// clubs 1-4, axes 1-2, pickaxes 1-2, or the bare hand when none is held. The
// models carry their tool's tag on their collider, which is how trees, rocks and
// creatures tell what hit them.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class PlayerToolsController : public cw::Component {
public:
    cw::ObjRef dubina;
    cw::ObjRef dubina2;
    cw::ObjRef dubina3;
    cw::ObjRef dubina4;
    cw::ObjRef axe;
    cw::ObjRef axe2;
    cw::ObjRef kirka;
    cw::ObjRef kirka2;
    cw::ObjRef hand;

    void update() override;
};

} // namespace game
