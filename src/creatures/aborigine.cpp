// aborigine.cpp — the natives' frame: distances, movement table, death, hits.
#include "creatures/aborigine.h"

#include "core/shared_state.h"
#include "creatures/creature_steps.h"
#include "creatures/facing.h"
#include "creatures/movement_table.h"
#include "engine/object.h"
#include "engine/world.h"

namespace game {

// Drives a native from two distances measured each frame: the one to the player picks a movement
// row, the one to its goal decides whether a guard rests. Trigger hits lower HP between frames,
// and update turns to the death steps once HP is 0 or less. HP also serves as the marker that the
// death has been paid for, so the order of steps in dieStep matters.
void Aborigine::start() {
    nav = gameObject().ref<cw::NavMeshAgent>();
    anim = gameObject().ref<cw::Animator>();
    collider = getComponent<cw::CapsuleCollider>();
    rb = getComponent<cw::RigidBody>();
    audioS = getComponent<cw::AudioSource>();
    HP = 1;
}

// "Die" is left out on purpose of this set: clearing the three movement bools never undoes a
// death.
void Aborigine::setBools(bool run, bool wolk, bool punch) {
    if (cw::Animator* a = anim.get()) {
        a->setBool("Run", run);
        a->setBool("Wolk", wolk);
        a->setBool("Punch1", punch);
    }
}

void Aborigine::update() {
    cw::GameObject& self = gameObject();
    cw::GameObject* playerObj = player.get();
    cw::GameObject* goalObj = goal();
    // With no player the last distance stays; it starts at 0, which selects the Attack row.
    if (playerObj) distance = cw::distance(playerObj->position(), self.position());
    if (goalObj) distPoint = cw::distance(goalObj->position(), self.position());
    // A dead native still runs its movement first; the death steps below then
    // switch the agent off again before the navigation phase of this frame.
    move(goalObj, playerObj);
    if (HP <= 0) dieStep();
}

void Aborigine::move(cw::GameObject* goalObj, cw::GameObject* playerObj) {
    cw::NavMeshAgent* agent = nav.get();
    switch (moveRow(distance, radius, kPunchDistance)) {
    case MoveRow::Return:
        if (agent) {
            agent->enabled = true;
            if (goalObj) agent->setDestination(goalObj->position());
            agent->speed = kWalkSpeed;
        }
        setBools(false, true, false);
        // Overrides the walk set just above. A guard with distPoint 2.5 ends the frame at speed 0
        // and idle; at 3.5 it keeps walking at 1.5.
        if (stopsAtGoal() && distPoint <= kPostStop) {
            if (agent) agent->speed = 0;
            setBools(false, false, false);
        }
        break;
    case MoveRow::Stand:
        if (agent) agent->speed = 0;
        setBools(false, false, false);
        break;
    case MoveRow::Chase:
        if (agent) {
            agent->enabled = true;
            if (playerObj) agent->setDestination(playerObj->position());
            agent->speed = kRunSpeed;
        }
        setBools(true, false, false);
        break;
    case MoveRow::Attack:
        if (agent) {
            // Speed 0 holds it in place, so no new destination is needed here.
            agent->enabled = true;
            agent->speed = 0;
            // The agent only turns a native that walks; the club strikes forward.
            if (playerObj && HP > 0)
                turnTowards(gameObject(), playerObj->position(),
                            agent->angularSpeed * world().deltaTime());
        }
        setBools(false, false, true);
        break;
    case MoveRow::None:
        break;
    }
}

void Aborigine::dieStep() {
    stopForDeath(nav.get(), collider);
    if (rb) rb->useGravity = false;
    if (cw::Animator* a = anim.get()) a->setBool("Die", true);
    // Clears whatever movement bools move() set earlier in this same frame.
    setBools(false, false, false);
    // A last hit from 0.2 with 0.35 leaves about -0.15, which passes; the -2 written below does
    // not, so cry and experience come once.
    if (HP > -1) { // the first dead frame: HP has not been marked yet
        if (audioS) audioS->playOneShot(dieAudioClip);
        shared::PlayerController::xpCount += kKillExperience;
    }
    // Must follow the test above, since it overwrites HP with -2.
    removeDead(world(), gameObject(), HP, kHandledDeath, kRemoveAfter);
}

void Aborigine::onTriggerEnter(cw::Collider& other) {
    if (!takeHit(HP, other)) return;
    cw::GameObject& self = gameObject();
    // The blood appears at the raised position, not where the native stood before the hit.
    const cw::Vec3 lifted = self.position() + cw::Vec3{0, 1, 0};
    self.setPosition(lifted);
    bleed(world(), bloodVFX, lifted, audioS);
}

} // namespace game
