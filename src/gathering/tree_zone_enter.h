// tree_zone_enter.h — shows a tree's canvas while the player stands in its zone.
//
//   TreeZoneEnter::onTriggerStay   the player inside: canvas shown (every physics
//                                  step, so it comes back if something hid it)
//   TreeZoneEnter::onTriggerExit   the player leaves: canvas hidden
#pragma once

#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class TreeZoneEnter final : public cw::Component {
public:
    cw::ObjRef canvas;

    void onTriggerStay(cw::Collider& other) override;
    void onTriggerExit(cw::Collider& other) override;
};

} // namespace game
