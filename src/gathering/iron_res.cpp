// iron_res.cpp — hits, the break and the refill of iron ore.
#include "gathering/iron_res.h"

#include "core/shared_state.h"
#include "gathering/node_damage.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace game {

void IronRes::start() { audioS = getComponent<cw::AudioSource>(); }

void IronRes::onTriggerEnter(cw::Collider& other) {
    if (auto d = hitDamage(NodeKind::Iron, other.gameObject().tag)) applyHit(HP, *d, hpImage, audioS);
}

void IronRes::update() {
    if (-2 < HP && HP <= 0) startRoutine(TreeDestroy());
}

cw::Routine IronRes::TreeDestroy() {
    HP = 1; // whole again at once, so no second routine starts
    co_await cw::wait(kYieldDelay);
    shared::PlayerController::xpCount += 0.35f;
    shared::Resources::ironResource += 1;
    shared::PlayerController::reclamInt += 1;
    world().clone(intsCanvas, gameObject().position(), cw::Quat::identity());
}

} // namespace game
