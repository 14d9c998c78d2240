// tree_res.cpp — hits, the sinking break and the single yield of a sinking tree.
#include "gathering/tree_res.h"

#include "core/shared_state.h"
#include "gathering/node_damage.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace game {

void TreeRes::start() { audioS = getComponent<cw::AudioSource>(); }

void TreeRes::onTriggerEnter(cw::Collider& other) {
    // Hits do not look at the state: a sinking tree still takes them.
    if (auto d = hitDamage(NodeKind::Tree, other.gameObject().tag)) applyHit(HP, *d, hpImage, audioS);
}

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
    world().clone(intsCanvas, gameObject().position(), cw::Quat::identity());
}

} // namespace game
