// aborigine.h — what the guard native and the patroller native share.
//
//   Aborigine             base of OboregIdle (guard) and OboregWalk (patroller)
//     start               takes the agent, animator, capsule, body and audio source
//                         from its own object; HP 1
//     update              measures both distances, applies the movement table,
//                         then the death steps on every dead frame
//     onTriggerEnter      a hand or club hit: damage, lift 1 up, blood, hit sound
//
// The two natives differ only in what they walk back to (a post or a route
// marker) and in the guard's stop within 3 of its post; the fields of both are
// the same and are registered in the same order under their own names.
#pragma once

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/nav_agent.h"
#include "engine/physics.h"

namespace game {

class Aborigine : public cw::Component {
public:
    // Editor-set and measured fields, in the order the natives declare them
    // (the post or marker field sits second, in the subclass).
    cw::ObjRef player;
    float distance = 0;
    float distPoint = 0;
    cw::Ref<cw::NavMeshAgent> nav;
    float radius = 15;
    float HP = 1; // 0 or less dead; -2 once the death has been handled
    cw::Ref<cw::Animator> anim;
    cw::TemplateRef bloodVFX;
    cw::ClipRef dieAudioClip;

    // Walking, running, punching and the cry, as the natives' rules give them.
    static constexpr float kWalkSpeed = 1.5f;
    static constexpr float kRunSpeed = 4.0f;
    static constexpr float kPunchDistance = 2.0f;
    static constexpr float kPostStop = 3.0f;
    static constexpr float kKillExperience = 0.4f;
    static constexpr float kRemoveAfter = 8.0f;
    static constexpr float kHandledDeath = -2.0f;

    void start() override;
    void update() override;
    void onTriggerEnter(cw::Collider& other) override;

protected:
    /// The guard's post or the patroller's route marker.
    [[nodiscard]] virtual cw::GameObject* goal() const = 0;
    /// True for the guard: it stands idle once back within 3 of its post.
    [[nodiscard]] virtual bool stopsAtGoal() const = 0;

private:
    void move(cw::GameObject* goalObj, cw::GameObject* playerObj);
    void dieStep();
    void setBools(bool run, bool wolk, bool punch);

    cw::CapsuleCollider* collider = nullptr;
    cw::RigidBody* rb = nullptr;
    cw::AudioSource* audioS = nullptr;
};

} // namespace game
