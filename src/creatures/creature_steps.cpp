// creature_steps.cpp — the hit and death steps the creatures share.
#include "creatures/creature_steps.h"

#include "core/destroy_blood_fx.h"
#include "creatures/creature_damage.h"
#include "engine/audio.h"
#include "engine/nav_agent.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/world.h"

#include <optional>

namespace game {

// Steps both creatures call from their trigger and death code; they keep no state and work on the
// caller's HP and components. HP is not clamped, so it can end below 0.
bool takeHit(float& hp, const cw::Collider& other) {
    const std::optional<float> damage = hitDamage(other.gameObject().tag);
    if (!damage) return false;
    hp -= *damage;
    return true;
}

void bleed(cw::World& world, const cw::TemplateRef& blood, cw::Vec3 at, cw::AudioSource* hurt) {
    spillBlood(world, blood, at);
    if (hurt) hurt->play();
}

void stopForDeath(cw::NavMeshAgent* agent, cw::Collider* body) {
    // Null agents, bodies and sounds are skipped.
    if (agent) agent->enabled = false;
    if (body) body->enabled = false;
}

void removeDead(cw::World& world, cw::GameObject& self, float& hp, float handled, float after) {
    // Rewritten on every dead frame, which also discards damage taken since the last one.
    hp = handled;
    world.destroy(&self, after);
}

} // namespace game
