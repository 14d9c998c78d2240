// croco_idle.cpp — the crocodile's frame: distances, movement or death, hits.
#include "creatures/croco_idle.h"

#include "core/shared_state.h"
#include "creatures/creature_steps.h"
#include "creatures/facing.h"
#include "creatures/movement_table.h"
#include "engine/object.h"
#include "engine/world.h"

namespace game {

// Runs the crocodile as either alive or dead in a given frame: while HP is above 0 the distance to
// the player picks a movement row, otherwise only the death steps run. Trigger hits change HP, and
// the next update acts on it. The death steps repeat each frame until the body is removed, but the
// reward is paid on the first, with HP as the marker.
void Croco_Idle::start() {
    nav = gameObject().ref<cw::NavMeshAgent>();
    anim = gameObject().ref<cw::Animator>();
    collider = getComponent<cw::CapsuleCollider>();
    audioS = getComponent<cw::AudioSource>();
    HP = 1;
}

// Writes all four bools together, so each call replaces the whole animation state, "Die" included.
void Croco_Idle::setBools(bool die, bool run, bool wolk, bool punch) {
    if (cw::Animator* a = anim.get()) {
        a->setBool("Die", die);
        a->setBool("Run", run);
        a->setBool("Wolk", wolk);
        a->setBool("Punch", punch);
    }
}

void Croco_Idle::update() {
    cw::GameObject& self = gameObject();
    cw::GameObject* playerObj = player.get();
    cw::GameObject* postObj = pointIdle.get();
    // An empty handle leaves the previous distance in place, and the movement table then works
    // from that value.
    if (playerObj) distance = cw::distance(playerObj->position(), self.position());
    if (postObj) distPoint = cw::distance(postObj->position(), self.position());
    // Unlike the natives, a dead crocodile skips the movement altogether.
    if (HP > 0) {
        // Living frames pass die as false in every row that sets bools, so this must not run for a
        // dead crocodile.
        move(postObj, playerObj);
        return;
    }
    dieStep();
}

void Croco_Idle::move(cw::GameObject* postObj, cw::GameObject* playerObj) {
    cw::NavMeshAgent* agent = nav.get();
    switch (moveRow(distance, radius, kBiteDistance)) {
    case MoveRow::Return:
        if (agent) {
            agent->enabled = true;
            if (postObj) agent->setDestination(postObj->position());
            agent->speed = kWalkSpeed;
        }
        setBools(false, false, true, false);
        // Runs after the walk is set and replaces it. With radius 15, a player 20 away and the
        // post 2 away, speed goes to 1.5 and then to 0.
        if (distPoint <= kPostStop) {
            if (agent) agent->speed = 0;
            setBools(false, false, false, false);
        }
        break;
    case MoveRow::Stand:
        // Only when distance equals radius exactly; the agent's destination is kept.
        if (agent) agent->speed = 0;
        setBools(false, false, false, false);
        break;
    case MoveRow::Chase:
        if (agent) {
            agent->enabled = true;
            if (playerObj) agent->setDestination(playerObj->position());
            agent->speed = kRunSpeed;
        }
        setBools(false, true, false, false);
        break;
    case MoveRow::Attack:
        if (agent) {
            // The turn is limited by frame time: an angularSpeed of 120 over a 0.02 second frame
            // allows 2.4 degrees.
            agent->enabled = true;
            agent->speed = 0;
            // Standing agents do not turn; the jaws snap forward.
            if (playerObj)
                turnTowards(gameObject(), playerObj->position(),
                            agent->angularSpeed * world().deltaTime());
        }
        setBools(false, false, false, true);
        break;
    case MoveRow::None:
        break;
    }
}

void Croco_Idle::dieStep() {
    stopForDeath(nav.get(), collider);
    setBools(true, false, false, false);
    // Bare-hand or club damage takes HP only slightly below 0 on a killing hit, say -0.05, which
    // passes. The -3 set by removeDead fails, so meat and experience are not paid again.
    if (HP > -2) { // the first dead frame: HP has not been marked yet
        shared::Resources::meatResource += kKillMeat;
        shared::PlayerController::xpCount += kKillExperience;
    }
    // Has to stay after the reward, because it sets HP to -3.
    removeDead(world(), gameObject(), HP, kHandledDeath, kRemoveAfter);
}

void Croco_Idle::onTriggerEnter(cw::Collider& other) {
    // Tags without a damage entry, such as "Axe", end here with no blood or sound.
    if (!takeHit(HP, other)) return;
    bleed(world(), bloodVFX, gameObject().position(), audioS);
}

} // namespace game
