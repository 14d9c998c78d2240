// hurt_feedback.cpp — flash, flinch and the bar over a hurt creature.
#include "hints/hurt_feedback.h"

#include "creatures/aborigine.h"
#include "creatures/croco_idle.h"
#include "engine/animator.h"
#include "engine/object.h"
#include "engine/world.h"

namespace game {

namespace hints {
// Notices hits by comparing a creature's hit points with those of the frame before, so nothing has
// to report a blow. start records the base colour of each mesh and the first hit points; update
// then detects a drop, starts the effects and runs the flash down through tint.
const float* creatureHP(const cw::GameObject& obj) {
    if (const auto* a = obj.getComponent<Aborigine>()) return &a->HP;
    if (const auto* c = obj.getComponent<Croco_Idle>()) return &c->HP;
    return nullptr;
}
} // namespace hints

namespace {
// The index restarts at 0 for each object and counts only its meshes. meshAt counts the same way,
// so the two must stay in step.
template <class F> void forMeshes(cw::GameObject& obj, F&& f) {
    size_t i = 0;
    for (auto& c : obj.components())
        if (auto* m = dynamic_cast<cw::MeshRenderer*>(c.get())) f(obj, i++, *m);
    for (cw::ObjectId id : obj.children())
        if (cw::GameObject* child = obj.world().get(id)) forMeshes(*child, f);
}

cw::MeshRenderer* meshAt(cw::GameObject& obj, size_t index) {
    size_t i = 0;
    for (auto& c : obj.components())
        if (auto* m = dynamic_cast<cw::MeshRenderer*>(c.get()))
            if (i++ == index) return m;
    return nullptr;
}
} // namespace

void HurtFeedback::start() {
    // The bar and its fill are interface, not body: they keep their colours.
    forMeshes(gameObject(), [&](cw::GameObject& o, size_t i, cw::MeshRenderer& m) {
        meshes_.push_back({o.id(), i, m.color});
    });
    if (const float* hp = hints::creatureHP(gameObject())) lastHP_ = *hp;
    if (cw::GameObject* b = bar.get()) b->setActive(false);
}

void HurtFeedback::tint(float k) {
    for (const Tinted& t : meshes_)
        if (cw::GameObject* o = world().get(t.object))
            if (cw::MeshRenderer* m = meshAt(*o, t.index)) {
                // Blending from the stored colour keeps repeated tints from adding up, and k = 0
                // restores it exactly.
                cw::Color c = t.base;
                c.r += (flashColor.r - c.r) * k;
                c.g += (flashColor.g - c.g) * k;
                c.b += (flashColor.b - c.b) * k;
                m->color = c;
            }
}

void HurtFeedback::update() {
    const float* hpp = hints::creatureHP(gameObject());
    if (!hpp) return;
    const float hp = *hpp;
    // A creature already at zero gives no further hits.
    if (hp < lastHP_ && lastHP_ > 0) {
        ++hits_;
        flash_ = flashFor;
        if (auto* a = getComponent<cw::Animator>()) a->setTrigger("Hurt");
        // Only the castaway's swings take a creature's hit points.
        world().haptics().pulse(cw::Haptic::HitLanded);
    }
    lastHP_ = hp;
    if (flash_ > 0) {
        flash_ -= world().deltaTime();
        // With flashFor 0.2 and 0.05 left, k is 0.25. The last step passes 0, which puts the base
        // colours back.
        tint(flash_ > 0 ? flash_ / flashFor : 0);
    }
    // Full health is 1, so the bar hides both for an unhurt creature and for a dead one.
    const bool hurt = hp > 0 && hp < 1;
    if (cw::GameObject* b = bar.get()) b->setActive(hurt);
    if (cw::Image* f = barFill.get()) f->fillAmount = hp;
}

} // namespace game
