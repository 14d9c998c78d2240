// axe_invent_choys.h — AxeInventChoys: the inventory row of the axes.
//
// One inventory slot per tier (its button takes that tool in hand) and a highlight
// that is on while one of the row's tools is held; the frame pass is in
// inventory_row.h.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace game {

class AxeInventChoys : public cw::Component {
public:
    cw::ObjRef axe;
    cw::ObjRef axe2;
    cw::Ref<cw::Image> enabledImage;

    void update() override;
};

} // namespace game
