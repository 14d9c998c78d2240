// player_controller.h — the player's component.
//
//   PlayerController::start    advert counter to 3, sibling components, saved place
//   PlayerController::update   the survival clock: decay, health rules, death,
//                              level-up, interstitial advert, E / Escape, requests
//   PlayerController::onTriggerEnter   damage from creature hands, clubs and jaws
//   OnAttackDown ... OnIronStoneAttackUp   the attack buttons' press / release
//
// The vitals themselves are class-wide (shared::PlayerController); this
// component is only their clock and the player's body in the scene.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"

#include <string_view>

namespace cw {
class Animator;
class AudioSource;
class CapsuleCollider;
class Collider;
class RigidBody;
} // namespace cw

namespace game {

class PlayerController final : public cw::Component {
public:
    // Set in the scene.
    cw::ObjRef player;       // moved to the saved place at start
    cw::ClipRef dieAudio;    // death sound
    cw::ObjRef buildPoint;   // build point marker, shown only in build mode
    cw::TemplateRef bloodFX; // cloned at the player on every hurting contact

    // Found on the player's own object at start.
    cw::Animator* animator = nullptr;
    cw::AudioSource* audioSource = nullptr; // its own clip is the hit sound
    cw::CapsuleCollider* collider = nullptr;
    cw::RigidBody* rigidbody = nullptr;

    void start() override;
    void update() override;
    void onTriggerEnter(cw::Collider& other) override;

    void OnAttackDown();
    void OnAttackUp();
    void OnWoodAttackDown();
    void OnWoodAttackUp();
    void OnIronStoneAttackDown();
    void OnIronStoneAttackUp();

    /// One row of the contact table: what a collider with `tag` does to the player.
    struct Contact {
        std::string_view tag;
        float damage;
        bool lift;  // the player is lifted by 1 unit and the blood goes there
        bool sound; // the hit sound plays
    };
    /// The row for `tag`, or nullptr when that tag does not hurt.
    [[nodiscard]] static const Contact* contactFor(std::string_view tag);

private:
    void setAnimBool(std::string_view param, bool value) const;
    void applyHealthRules(float dt);
};

} // namespace game
