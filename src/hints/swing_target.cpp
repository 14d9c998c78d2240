// swing_target.cpp — choosing the target, showing it, and hearing a miss.
#include "hints/swing_target.h"

#include "core/shared_state.h"
#include "creatures/aborigine.h"
#include "creatures/creature_damage.h"
#include "creatures/croco_idle.h"
#include "crafting/tool_table.h"
#include "gathering/node_damage.h"
#include "gathering/resource_node.h"
#include "hints/notice_board.h"
#include "platform/animator.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/world.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace hints {

std::string_view tagInHand() {
    for (const ToolSpec& t : kTools)
        if (*t.flag) return t.name;
    return "Hand";
}

bool swingWorks(SwingKind kind, std::string_view tag) {
    switch (kind) {
    case SwingKind::Tree: return hitDamage(NodeKind::Tree, tag).has_value();
    case SwingKind::Stone: return hitDamage(NodeKind::Stone, tag).has_value();
    case SwingKind::Iron: return hitDamage(NodeKind::Iron, tag).has_value();
    case SwingKind::Native:
    case SwingKind::Crocodile: return hitDamage(tag).has_value();
    }
    return false;
}

std::string_view swingVerb(SwingKind kind) {
    switch (kind) {
    case SwingKind::Tree: return "Chop";
    case SwingKind::Stone:
    case SwingKind::Iron: return "Mine";
    case SwingKind::Native:
    case SwingKind::Crocodile: return "Hit";
    }
    return "Hit";
}

std::string targetName(SwingKind kind, std::string_view tag) {
    static constexpr std::string_view names[] = {"Tree", "Stone", "Iron ore", "Native", "Crocodile"};
    std::string name = "In reach: " + std::string(names[size_t(kind)]);
    if (!swingWorks(kind, tag)) {
        const bool axe = tag.rfind("Axe", 0) == 0;
        name += axe ? "\naxe: no use here" : "\npickaxe: no use here";
    }
    return name;
}

} // namespace hints

namespace {

constexpr const char* kSwingParams[] = {"attack", "woodAttack", "ironStoneAttack"};
// One swing of the hand pivot, and a little for the touch to be counted.
constexpr float kSwingWindow = 0.65f;
constexpr float kWatchRadius = 4.0f;
// No node or creature is wider than this from its origin to its volume's edge.
constexpr float kNearEnough = 8.0f;

/// The volume a swing must enter: the trigger, or a solid body where there is none.
const cw::Collider* volumeOf(const cw::GameObject& o) {
    const cw::Collider* pick = nullptr;
    for (auto& c : o.components())
        if (auto* col = dynamic_cast<const cw::Collider*>(c.get()))
            if (!pick || (col->isTrigger && !pick->isTrigger)) pick = col;
    return pick ? pick : o.getComponentInChildren<cw::Collider>();
}

float flatDistanceToBox(cw::Vec3 p, cw::Vec3 lo, cw::Vec3 hi) {
    const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x});
    const float dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
    return std::sqrt(dx * dx + dz * dz);
}

} // namespace

void SwingTarget::start() {
    const cw::Ref<cw::Text>* texts[] = {&attackText, &woodAttackText, &ironStoneAttackText};
    for (int i = 0; i < 3; ++i)
        if (cw::Text* t = texts[i]->get()) defaults_[i] = t->text;
    if (cw::GameObject* r = ring.get()) r->setActive(false);
    if (cw::GameObject* l = label.get()) l->setActive(false);
}

void SwingTarget::gather() {
    gathered_ = true;
    candidates_.clear();
    world().forEachObject([&](cw::GameObject& o) {
        using K = hints::SwingKind;
        const cw::Collider* volume = volumeOf(o);
        if (!volume) return;
        if (const auto* n = o.getComponent<ResourceNode>())
            candidates_.push_back({o.id(),
                                   n->kind() == NodeKind::Tree    ? K::Tree
                                   : n->kind() == NodeKind::Stone ? K::Stone
                                                                  : K::Iron,
                                   &n->HP, volume});
        else if (const auto* a = o.getComponent<Aborigine>()) candidates_.push_back({o.id(), K::Native, &a->HP, volume});
        else if (const auto* c = o.getComponent<Croco_Idle>())
            candidates_.push_back({o.id(), K::Crocodile, &c->HP, volume});
    });
}

void SwingTarget::update() {
    const float dt = world().deltaTime();
    if (!gathered_) gather();
    const cw::GameObject& self = gameObject();
    const cw::Vec3 pos = self.position();
    const float heading = cw::yawOf(self.forward());
    const std::string_view tag = hints::tagInHand();

    const Candidate* best = nullptr;
    cw::Vec3 bestLo, bestHi;
    float bestScore = 1e9f;
    if (shared::PlayerController::healthCount > 0 && !shared::PlayerController::buildingMode)
        for (const Candidate& c : candidates_) {
            const cw::GameObject* o = world().get(c.id);
            if (!o || o->pendingDestroy() || *c.hp <= 0) continue;
            // Far things are dropped before their volume is worked out.
            const cw::Vec3 at = o->position();
            if (std::fabs(at.x - pos.x) > kNearEnough || std::fabs(at.z - pos.z) > kNearEnough) continue;
            if (!o->activeInHierarchy() || !c.volume->enabled) continue;
            const cw::WorldShape shape = c.volume->worldShape();
            const cw::Vec3 lo = shape.lo, hi = shape.hi;
            const float d = flatDistanceToBox(pos, lo, hi);
            if (d > reach) continue;
            const cw::Vec3 centre = (lo + hi) * 0.5f;
            float off = std::atan2(centre.x - pos.x, centre.z - pos.z) * 180.0f / 3.14159265f - heading;
            off = std::fabs(std::remainder(off, 360.0f));
            if (off > halfArc && d > 0.05f) continue;
            const float score = d + off / 180.0f;
            if (score < bestScore) bestScore = score, best = &c, bestLo = lo, bestHi = hi;
        }

    target_ = best ? best->id : cw::ObjectId{};
    const cw::Vec3 centre = (bestLo + bestHi) * 0.5f;
    if (cw::GameObject* r = ring.get()) {
        r->setActive(best != nullptr);
        if (best) {
            const cw::GameObject* o = world().get(best->id);
            r->setPosition({centre.x, o->position().y + 0.08f, centre.z});
            const float w = bestHi.x - bestLo.x + 0.5f, d = bestHi.z - bestLo.z + 0.5f;
            r->setLocalScale({std::min(w, 4.0f), 1, std::min(d, 4.0f)});
        }
    }
    if (cw::GameObject* l = label.get()) {
        l->setActive(best != nullptr);
        if (best) l->setPosition({centre.x, world().get(best->id)->position().y + 2.6f, centre.z});
    }
    if (cw::Text* t = labelText.get(); t && best) t->text = hints::targetName(best->kind, tag);
    const cw::Ref<cw::Text>* texts[] = {&attackText, &woodAttackText, &ironStoneAttackText};
    for (int i = 0; i < 3; ++i)
        if (cw::Text* t = texts[i]->get())
            t->text = best && hints::swingWorks(best->kind, tag) ? std::string(hints::swingVerb(best->kind))
                                                                 : defaults_[i];
    if (cw::Camera* cam = camera.get()) {
        cam->focusWeight = best ? lookWeight : 0;
        if (best) cam->focus = {centre.x, world().get(best->id)->position().y + 1.0f, centre.z};
    }
    watchSwing(dt);
}

void SwingTarget::watchSwing(float dt) {
    const auto* anim = getComponent<cw::Animator>();
    bool swinging = false;
    if (anim)
        for (const char* p : kSwingParams) swinging = swinging || anim->getBool(p);
    if (swingAge_ < 0) {
        if (!swinging) return;
        swingAge_ = 0;
        before_.clear();
        const cw::Vec3 pos = gameObject().position();
        for (const Candidate& c : candidates_)
            if (const cw::GameObject* o = world().get(c.id); o && cw::distance(o->position(), pos) < kWatchRadius)
                before_.push_back({&c, *c.hp});
        if (target_.isNull() && misses_ < 2)
            hints::post(std::string(hints::kNothingInReach), hints::Tone::Warning);
        return;
    }
    swingAge_ += dt;
    if (swingAge_ < kSwingWindow) return;
    bool touched = false;
    for (const auto& [c, hp] : before_)
        if (!world().get(c->id) || *c->hp != hp) touched = true;
    if (!touched) {
        ++misses_;
        if (auto* src = getComponent<cw::AudioSource>(); src && miss) src->playOneShot(miss);
    }
    swingAge_ = -1;
    // A held button swings again: the next swing is watched from the next frame.
}

} // namespace game
