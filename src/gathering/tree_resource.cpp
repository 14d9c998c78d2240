// tree_resource.cpp — hits and the falling break of a tree with an animated model.
#include "gathering/tree_resource.h"

#include "core/shared_state.h"
#include "gathering/node_damage.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace game {

void TreeResource::start() {
    audioS = getComponent<cw::AudioSource>();
    anim = getComponent<cw::Animator>();
}

void TreeResource::onTriggerEnter(cw::Collider& other) {
    auto d = hitDamage(NodeKind::Tree, other.gameObject().tag);
    if (!d) return;
    applyHit(HP, *d, hpImage, audioS);
    if (anim) anim->setTrigger("Hit");
}

void TreeResource::update() {
    if (-1 < HP && HP <= 0) {
        shared::Resources::woodResource += 1;
        shared::PlayerController::xpCount += 0.24f;
        shared::PlayerController::reclamInt += 1;
        world().clone(intsCanvas, gameObject().position(), cw::Quat::identity());
        if (anim) anim->setTrigger("Destroy");
        world().destroy(woodResCanv);
        HP = kFallenHP;
    }
    // Asked again every frame while fallen; the first request (at the break)
    // is the one that takes the model, 3 s after the break.
    if (HP == kFallenHP) world().destroy(treeModel, kModelSeconds);
}

} // namespace game
