// resource_node.cpp — the hit and the popup of every resource node.
#include "gathering/resource_node.h"

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace game {

void ResourceNode::start() { audioS = getComponent<cw::AudioSource>(); }

void ResourceNode::onTriggerEnter(cw::Collider& other) {
    const std::optional<float> damage = hitDamage(kind_, other.gameObject().tag);
    // Empty covers both a tag the table lacks, such as "Player", and a tool listed with 0 for this
    // kind; neither changes HP, bar or sound.
    if (!damage) return;
    // Not clamped: three Axe2 hits leave about -0.05.
    HP = HP - *damage;
    if (cw::Image* bar = hpImage.get()) bar->fillAmount = HP;
    if (audioS) audioS->play();
    hit();
}

void ResourceNode::popUp() {
    world().clone(intsCanvas, gameObject().position(), cw::Quat::identity());
}

} // namespace game
