// stone_res.cpp — hits, the break and the refill of a stone.
#include "gathering/stone_res.h"

#include "core/shared_state.h"
#include "gathering/node_damage.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace game {

void StoneRes::start() { audioS = getComponent<cw::AudioSource>(); }

void StoneRes::onTriggerEnter(cw::Collider& other) {
    if (auto d = hitDamage(NodeKind::Stone, other.gameObject().tag)) applyHit(HP, *d, hpImage, audioS);
}

void StoneRes::update() {
    if (-1 < HP && HP <= 0) startRoutine(TreeDestroy());
}

cw::Routine StoneRes::TreeDestroy() {
    HP = 1; // whole again at once, so no second routine starts
    co_await cw::wait(kYieldDelay);
    shared::PlayerController::xpCount += 0.15f;
    shared::Resources::stoneResource += 1;
    shared::PlayerController::reclamInt += 1;
    world().clone(intsCanvas, gameObject().position(), cw::Quat::identity());
}

} // namespace game
