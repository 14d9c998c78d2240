// bobbies_zone.h — a berry bush that gives its 1 or 2 berries once.
//
//   BobbiesZone::start                            draw the bush's berries, 1 or 2
//   BobbiesZone::onTriggerEnter / onTriggerExit   the player in or out
//   BobbiesZone::update                           the take button shows while inside
//   BobbiesZone::TakeBobbies                      the berries go into the inventory;
//                                                 the berries and the button go
#pragma once

#include "engine/component.h"
#include "engine/handle.h"

#include <cstdint>

namespace game {

class BobbiesZone final : public cw::Component {
public:
    bool bobbiesZone = false;
    cw::ObjRef bobbiesCanvas;
    cw::ObjRef bobbies;

    void start() override;
    void update() override;
    void onTriggerEnter(cw::Collider& other) override;
    void onTriggerExit(cw::Collider& other) override;

    void TakeBobbies();

    /// What this bush gives (drawn at start).
    [[nodiscard]] int32_t berries() const { return bobs; }

private:
    int32_t bobs = 0;
};

} // namespace game
