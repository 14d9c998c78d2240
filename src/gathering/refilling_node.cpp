// refilling_node.cpp — the break, refill and delayed yield of stone and iron ore.
#include "gathering/refilling_node.h"

#include "core/shared_state.h"

namespace game {

void RefillingNode::update() {
    if (yield_.breakFloor < HP && HP <= 0) startRoutine(TreeDestroy());
}

cw::Routine RefillingNode::TreeDestroy() {
    HP = 1;
    co_await cw::wait(kYieldDelay);
    shared::PlayerController::xpCount += yield_.xp;
    *yield_.material += 1;
    shared::PlayerController::reclamInt += 1;
    popUp();
}

} // namespace game
