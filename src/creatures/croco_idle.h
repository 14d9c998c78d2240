// croco_idle.h — the crocodile: guards its place, bites, and is the source of meat.
//
//   Croco_Idle
//     start            takes the agent, animator, capsule and audio source from its
//                      own object; HP 1
//     update           measures both distances; alive: the movement table (bite
//                      nearer than 3.5, chase at 3.5, "Die" false), resting within 3
//                      of its post; dead: only the death steps, with one meat and
//                      0.25 experience on the first dead frame
//     onTriggerEnter   a hand or club hit: damage, blood at its own place, hit sound
//
// It has no rigid body and no death cry, and its body does not move when hit.
#pragma once

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/nav_agent.h"
#include "engine/physics.h"

namespace game {

class Croco_Idle final : public cw::Component {
public:
    cw::ObjRef player;
    cw::ObjRef pointIdle;
    float distance = 0;
    float distPoint = 0;
    cw::Ref<cw::NavMeshAgent> nav;
    float radius = 15;
    float HP = 1; // 0 or less dead; -3 once the death has been handled
    cw::Ref<cw::Animator> anim;
    cw::TemplateRef bloodVFX;

    static constexpr float kWalkSpeed = 1.5f;
    static constexpr float kRunSpeed = 3.5f;
    static constexpr float kBiteDistance = 3.5f;
    static constexpr float kPostStop = 3.0f;
    static constexpr float kKillExperience = 0.25f;
    static constexpr int32_t kKillMeat = 1;
    static constexpr float kRemoveAfter = 8.0f;
    static constexpr float kHandledDeath = -3.0f;

    void start() override;
    void update() override;
    void onTriggerEnter(cw::Collider& other) override;

private:
    void move(cw::GameObject* postObj, cw::GameObject* playerObj);
    void dieStep();
    void setBools(bool die, bool run, bool wolk, bool punch);

    cw::CapsuleCollider* collider = nullptr;
    cw::AudioSource* audioS = nullptr;
};

} // namespace game
