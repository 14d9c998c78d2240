// tree_res.cpp — the sinking break and the single yield of a sinking tree.
#include "gathering/tree_res.h"

#include "core/shared_state.h"
#include "engine/object.h"
#include "engine/world.h"

namespace game {

void TreeRes::update() {
    if (-1 < HP && HP <= 0) startRoutine(TreeDestroy());
}

cw::Routine TreeRes::TreeDestroy() {
    HP = kSinkingHP;
    gameObject().translate({0, -kSinkSpeed * world().deltaTime(), 0});
    co_await cw::wait(kSinkSeconds);
    shared::PlayerController::xpCount += 0.24f;
    world().destroy(&gameObject());
    shared::Resources::woodResource += 1;
    shared::PlayerController::reclamInt += 1;
    popUp();
}

} // namespace game
