// swing_target.cpp — choosing the target, showing it, and hearing a miss.
#include "hints/swing_target.h"

#include "core/shared_state.h"
#include "crafting/tool_table.h"
#include "creatures/aborigine.h"
#include "creatures/creature_damage.h"
#include "creatures/croco_idle.h"
#include "gathering/node_damage.h"
#include "gathering/resource_node.h"
#include "hints/notice_board.h"
#include "engine/animator.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/world.h"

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
    case SwingKind::Tree:
        return hitDamage(NodeKind::Tree, tag).has_value();
    case SwingKind::Stone:
        return hitDamage(NodeKind::Stone, tag).has_value();
    case SwingKind::Iron:
        return hitDamage(NodeKind::Iron, tag).has_value();
    case SwingKind::Native:
    case SwingKind::Crocodile:
        return hitDamage(tag).has_value();
    }
    return false;
}

std::string_view swingVerb(SwingKind kind) {
    switch (kind) {
    case SwingKind::Tree:
        return "Chop";
    case SwingKind::Stone:
    case SwingKind::Iron:
        return "Mine";
    case SwingKind::Native:
    case SwingKind::Crocodile:
        return "Hit";
    }
    return "Hit";
}

std::string targetName(SwingKind kind, std::string_view tag) {
    std::string name = aimHint(kind, Aim::InReach);
    if (!swingWorks(kind, tag)) {
        const bool axe = tag.rfind("Axe", 0) == 0;
        name += axe ? "\naxe: no use here" : "\npickaxe: no use here";
    }
    return name;
}

std::string aimHint(SwingKind kind, Aim aim) {
    static constexpr std::string_view names[] = {"Tree", "Stone", "Iron ore", "Native",
                                                 "Crocodile"};
    const std::string name(names[size_t(kind)]);
    switch (aim) {
    case Aim::TurnLeft:
        return name + ": turn left";
    case Aim::TurnRight:
        return name + ": turn right";
    case Aim::StepCloser:
        return name + ": step closer";
    case Aim::InReach:
        break;
    }
    return "In reach: " + name;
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

// The swing's turn search: steps, and how far past facing the target it looks.
constexpr float kTurnStep = 5.0f;
constexpr float kTurnPast = 30.0f;
// Aim assist stops centring a target in reach this close to straight ahead.
constexpr float kCentred = 3.0f;
constexpr float kFallbackFrame = 1.0f / 60;

float flatDistanceToBox(cw::Vec3 p, cw::Vec3 lo, cw::Vec3 hi) {
    const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x});
    const float dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
    return std::sqrt(dx * dx + dz * dz);
}

/// Degrees from the heading to the volume's centre, -180..180; negative: to the left.
float bearing(cw::Vec3 from, const cw::WorldShape& shape, float heading) {
    const cw::Vec3 centre = (shape.lo + shape.hi) * 0.5f;
    const float toward = cw::degrees(std::atan2(centre.x - from.x, centre.z - from.z));
    return std::remainder(toward - heading, 360.0f);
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
        else if (const auto* a = o.getComponent<Aborigine>())
            candidates_.push_back({o.id(), K::Native, &a->HP, volume});
        else if (const auto* c = o.getComponent<Croco_Idle>())
            candidates_.push_back({o.id(), K::Crocodile, &c->HP, volume});
    });
}

void SwingTarget::choose(Pick& inReach, Pick& near) const {
    const cw::Vec3 pos = gameObject().position();
    const float heading = cw::yawOf(gameObject().forward());
    float bestScore = 1e9f;
    for (const Candidate& c : candidates_) {
        const cw::GameObject* o = world().get(c.id);
        if (!o || o->pendingDestroy() || *c.hp <= 0) continue;
        // Far things are dropped before their volume is worked out.
        const cw::Vec3 at = o->position();
        if (std::fabs(at.x - pos.x) > kNearEnough || std::fabs(at.z - pos.z) > kNearEnough)
            continue;
        if (!o->activeInHierarchy() || !c.volume->enabled) continue;
        const cw::WorldShape shape = c.volume->worldShape();
        const float d = flatDistanceToBox(pos, shape.lo, shape.hi);
        if (d > nearby) continue;
        if (!swing_.lands(shape)) {
            if (!near.c || d < near.distance) near = {&c, shape, d};
            continue;
        }
        // Of two a swing lands on, the nearer and the more ahead is named.
        const float score = d + std::fabs(bearing(pos, shape, heading)) / 180.0f;
        if (score < bestScore) bestScore = score, inReach = {&c, shape, d};
    }
}

hints::Aim SwingTarget::adviceFor(const Pick& p) const {
    const float off = bearing(gameObject().position(), p.shape, cw::yawOf(gameObject().forward()));
    const float side = off < 0 ? -1.0f : 1.0f;
    // Turned a little at a time towards it, a bit past facing it (the arm is on
    // the right), until a swing lands; none does: it is too far.
    const float limit = std::min(std::fabs(off) + kTurnPast, 180.0f);
    for (float t = kTurnStep; t <= limit + 0.01f; t += kTurnStep)
        if (swing_.lands(p.shape, side * t))
            return side < 0 ? hints::Aim::TurnLeft : hints::Aim::TurnRight;
    return hints::Aim::StepCloser;
}

hints::Aim SwingTarget::cachedAdvice(const Pick& p) {
    // The search turns the swing many ways: done again only when the castaway,
    // the tool in hand or the target has moved.
    const AdviceKey key{swing_.version(), p.c->id, p.shape.lo, p.shape.hi};
    if (!cw::sameBits(key, adviceKey_)) {
        adviceKey_ = key;
        advice_ = adviceFor(p);
    }
    return advice_;
}

void SwingTarget::update() {
    const float frame = world().deltaTime();
    // The swing is thought through in frames as long as this one.
    const float dt = frame > 0 ? frame : kFallbackFrame;
    if (!gathered_) gather();
    if (!swingBound_) swingBound_ = swing_.bind(gameObject());
    swing_.plan(dt);
    const std::string_view tag = hints::tagInHand();

    Pick inReach, near;
    if (shared::PlayerController::healthCount > 0 && !shared::PlayerController::buildingMode)
        choose(inReach, near);
    const Pick& named = inReach.c ? inReach : near;
    target_ = inReach.c ? inReach.c->id : cw::ObjectId{};
    named_ = named.c ? named.c->id : cw::ObjectId{};
    aim_ = inReach.c || !near.c ? hints::Aim::InReach : cachedAdvice(near);
    namedKind_ = named.c ? named.c->kind : hints::SwingKind::Tree;
    show(named, tag);
    if (world().prefs().aimAssist && named.c && attackHeld()) assist(named, frame);
    watchSwing(frame);
}

void SwingTarget::show(const Pick& p, std::string_view tag) {
    const bool reached = p.c && aim_ == hints::Aim::InReach;
    const cw::Vec3 centre = (p.shape.lo + p.shape.hi) * 0.5f;
    const float ground = p.c ? world().get(p.c->id)->position().y : 0;
    if (cw::GameObject* r = ring.get()) {
        r->setActive(reached);
        if (reached) {
            r->setPosition({centre.x, ground + 0.08f, centre.z});
            const float w = p.shape.hi.x - p.shape.lo.x + 0.5f,
                        d = p.shape.hi.z - p.shape.lo.z + 0.5f;
            r->setLocalScale({std::min(w, 4.0f), 1, std::min(d, 4.0f)});
        }
    }
    if (cw::GameObject* l = label.get()) {
        l->setActive(p.c != nullptr);
        if (p.c) l->setPosition({centre.x, ground + 2.6f, centre.z});
    }
    if (cw::Text* t = labelText.get(); t && p.c)
        t->text = reached ? hints::targetName(p.c->kind, tag) : hints::aimHint(p.c->kind, aim_);
    const cw::Ref<cw::Text>* texts[] = {&attackText, &woodAttackText, &ironStoneAttackText};
    for (int i = 0; i < 3; ++i)
        if (cw::Text* t = texts[i]->get())
            t->text = reached && hints::swingWorks(p.c->kind, tag)
                          ? std::string(hints::swingVerb(p.c->kind))
                          : defaults_[i];
    if (cw::Camera* cam = camera.get()) {
        cam->focusWeight = reached ? lookWeight : 0;
        if (reached) cam->focus = {centre.x, ground + 1.0f, centre.z};
    }
}

void SwingTarget::assist(const Pick& p, float dt) {
    const float off = bearing(gameObject().position(), p.shape, cw::yawOf(gameObject().forward()));
    const float most = std::min(assistSpeed * dt, std::fabs(off));
    const float turn = off < 0 ? -most : most;
    if (std::fabs(turn) < 1e-3f) return;
    if (aim_ == hints::Aim::InReach) {
        // Already in reach: centred further only while a swing still lands.
        if (std::fabs(off) < kCentred || !swing_.lands(p.shape, turn)) return;
    } else if (aim_ == hints::Aim::StepCloser) {
        return; // turning does not bring it in reach; walking does
    }
    gameObject().rotate({0, 1, 0}, turn);
}

bool SwingTarget::attackHeld() const {
    const auto* anim = getComponent<cw::Animator>();
    if (!anim) return false;
    for (const char* p : kSwingParams)
        if (anim->getBool(p)) return true;
    return false;
}

void SwingTarget::watchSwing(float dt) {
    const auto* anim = getComponent<cw::Animator>();
    bool swinging = false;
    if (anim)
        for (const char* p : kSwingParams)
            swinging = swinging || anim->getBool(p);
    if (swingAge_ < 0) {
        if (!swinging) return;
        swingAge_ = 0;
        before_.clear();
        const cw::Vec3 pos = gameObject().position();
        for (const Candidate& c : candidates_)
            if (const cw::GameObject* o = world().get(c.id);
                o && cw::distance(o->position(), pos) < kWatchRadius)
                before_.push_back({&c, *c.hp});
        if (target_.isNull() && misses_ < 2)
            hints::post(named_.isNull() ? std::string(hints::kNothingInReach)
                                        : hints::aimHint(namedKind_, aim_),
                        hints::Tone::Warning);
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
