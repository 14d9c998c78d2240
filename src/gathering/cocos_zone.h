// cocos_zone.h — the pick-up zone of one coconut.
//
//   CocosZone::onTriggerEnter / onTriggerExit   the player in or out
//   CocosZone::update                           the take button shows while inside
//   CocosZone::TakeCocos                        +1 coconut, the take animation; the
//                                               coconut, its canvas and the zone go
#pragma once

#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class CocosZone final : public cw::Component {
public:
    cw::ObjRef cocosCanvas;
    cw::ObjRef cocos;
    bool cocosZone = false;

    void update() override;
    void onTriggerEnter(cw::Collider& other) override;
    void onTriggerExit(cw::Collider& other) override;

    void TakeCocos();
};

} // namespace game
