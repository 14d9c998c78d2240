// creature_steps.h — what a native and the crocodile do alike when hit and when
// they die.
//
//   takeHit        the damage of the touching collider taken from the creature's
//                  hit points; false (nothing taken) for tags that do not wound
//   bleed          the blood effect at a place and the creature's hurt sound
//   stopForDeath   the agent and the body's collider switched off, so a dead
//                  creature neither walks nor touches
//   removeDead     hit points marked as handled and the body's removal asked for
//
// The two creatures differ in what they pay and how they show it; these are the
// steps they share, in the order each creature's own code calls them.
#pragma once

#include "engine/handle.h"
#include "engine/math.h"

namespace cw {
class AudioSource;
class Collider;
class GameObject;
class NavMeshAgent;
class World;
} // namespace cw

namespace game {

[[nodiscard]] bool takeHit(float& hp, const cw::Collider& other);
void bleed(cw::World& world, const cw::TemplateRef& blood, cw::Vec3 at, cw::AudioSource* hurt);
void stopForDeath(cw::NavMeshAgent* agent, cw::Collider* body);
/// Asked again on every dead frame; the first request is the one that falls due.
void removeDead(cw::World& world, cw::GameObject& self, float& hp, float handled, float after);

} // namespace game
