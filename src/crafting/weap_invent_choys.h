// weap_invent_choys.h — WeapInventChoys: the inventory row of the clubs.
//
// One inventory slot per tier (its button takes that tool in hand) and a highlight
// that is on while one of the row's tools is held; the frame pass is in
// inventory_row.h.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace game {

class WeapInventChoys : public cw::Component {
public:
    cw::ObjRef dubina;
    cw::ObjRef dubina2;
    cw::ObjRef dubina3;
    cw::ObjRef dubina4;
    cw::Ref<cw::Image> enabledImage;

    void update() override;
};

} // namespace game
