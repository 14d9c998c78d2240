// tree_resource.cpp — the shake of a hit and the falling break of a tree with an
// animated model.
#include "gathering/tree_resource.h"

#include "core/shared_state.h"
#include "engine/animator.h"
#include "engine/object.h"
#include "engine/world.h"

namespace game {

void TreeResource::start() {
    ResourceNode::start();
    anim = getComponent<cw::Animator>();
}

void TreeResource::hit() {
    if (anim) anim->setTrigger("Hit");
}

void TreeResource::update() {
    if (-1 < HP && HP <= 0) {
        shared::Resources::woodResource += 1;
        shared::PlayerController::xpCount += 0.24f;
        shared::PlayerController::reclamInt += 1;
        popUp();
        if (anim) anim->setTrigger("Destroy");
        world().destroy(woodResCanv);
        HP = kFallenHP;
    }
    // Asked again every frame while fallen; the first request (at the break)
    // is the one that takes the model, 3 s after the break.
    if (HP == kFallenHP) world().destroy(treeModel, kModelSeconds);
}

} // namespace game
