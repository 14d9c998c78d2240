// walls.h — a gate in a wall that opens for the player and closes behind them.
//
//   Walls::start           takes the animator on its own object
//   Walls::onTriggerEnter  "Player": "open" true, then "close" false
//   Walls::onTriggerExit   "Player": "close" true, then "open" false
//
// Any other tag (a native, a tool model, a ghost) changes nothing, and the gate
// keeps no count: every player entry opens it, every exit closes it.
#pragma once

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class Walls : public cw::Component {
public:
    cw::Ref<cw::Animator> animator;
    cw::ObjRef GameObj; // scene content only

    void start() override;
    void update() override {}
    void onTriggerEnter(cw::Collider& other) override;
    void onTriggerExit(cw::Collider& other) override;
};

} // namespace game
