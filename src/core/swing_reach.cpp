// swing_reach.cpp — one swing played in thought, with the physics' own shapes.
#include "core/swing_reach.h"

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/world.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

namespace {

// As the animator works the swing out, bit for bit where it can be.
// A swing is well under a second; this only stops a zero period going round forever.
constexpr int kMaxFrames = 4096;

void collectInHand(const cw::GameObject& o, std::vector<const cw::Collider*>& out) {
    if (!o.activeInHierarchy() || o.pendingDestroy()) return;
    for (auto& c : o.components())
        if (auto* col = dynamic_cast<const cw::Collider*>(c.get()); col && col->enabled)
            out.push_back(col);
    for (cw::ObjectId id : o.children())
        if (const cw::GameObject* child = cw::World::current()->get(id)) collectInHand(*child, out);
}

} // namespace

bool SwingReach::bind(cw::GameObject& player) {
    player_ = &player;
    animator_ = player.getComponent<cw::Animator>();
    clip_ = nullptr;
    if (!animator_) return false;
    // The three attack parameters turn the arm alike; the plain one stands for them.
    for (const cw::AnimClip& c : animator_->clips)
        if (c.kind == cw::AnimClip::Kind::Swing && (c.param == "attack" || !clip_)) clip_ = &c;
    if (!clip_) return false;
    const cw::GameObject* arm = clip_->target.empty() ? &player : player.find(clip_->target);
    if (!arm || !arm->parent()) {
        clip_ = nullptr;
        return false;
    }
    arm_ = arm->id();
    return true;
}

cw::Quat SwingReach::armAt(float degrees) const {
    const cw::GameObject* arm = cw::World::current()->get(arm_);
    const cw::Quat rest = clip_->bound ? clip_->baseRot : arm->localRotation();
    const cw::Quat local = (rest * cw::Quat::angleAxis(degrees, clip_->axis)).normalized();
    return arm->parent()->rotation() * local;
}

void SwingReach::plan(float dt) {
    const cw::GameObject* arm = clip_ && player_ ? cw::World::current()->get(arm_) : nullptr;
    held_.clear();
    if (arm && arm->activeInHierarchy()) collectInHand(*arm, held_);
    const float step = arm ? dt * animator_->speed / std::max(clip_->period, 1e-4f) : 0;
    // Standing still with the same thing in hand, the swing is the one worked out before.
    const Key key{player_ ? player_->position() : cw::Vec3{},
                  player_ ? player_->rotation() : cw::Quat{}, step};
    if (held_ == planned_ && cw::sameBits(key, key_)) return;
    planned_ = held_;
    key_ = key;
    ++version_;
    shapes_.clear();
    perFrame_ = 0;
    if (held_.empty() || !(step > 0)) return;
    perFrame_ = held_.size();
    about_ = player_->position();
    heldShapes_.clear();
    for (const cw::Collider* h : held_)
        heldShapes_.push_back(h->worldShape());

    // Each shape is carried from where the arm is now to where it would be.
    const cw::Vec3 armPos = arm->position();
    const cw::Quat armInv = arm->rotation().conjugate();
    const cw::Vec3 restLocal = clip_->bound ? clip_->basePos : arm->localPosition();
    const cw::GameObject& parent = *arm->parent();
    auto pose = [&](float s) {
        const cw::Vec3 at = parent.transformPoint(restLocal + clip_->offset * s);
        const cw::Quat carry = armAt(clip_->angle * s) * armInv;
        for (const cw::WorldShape& h : heldShapes_)
            shapes_.push_back(cw::carried(h, armPos, carry, at));
    };
    // The frame before the swing is the arm at rest; then each frame up to its
    // return to rest.
    pose(0);
    float phase = 0;
    for (int k = 0; k < kMaxFrames; ++k) {
        phase += step;
        const bool last = phase >= 1;
        if (last) phase = 0;
        pose(std::sin(cw::kPi * phase));
        if (last) break;
    }
}

bool SwingReach::lands(const cw::WorldShape& volume, float turn) const {
    if (perFrame_ == 0) return false;
    const cw::Quat yaw = cw::Quat::angleAxis(turn, {0, 1, 0});
    const bool turned = turn != 0;
    auto touching = [&](size_t frame) {
        for (size_t i = frame * perFrame_, end = i + perFrame_; i < end; ++i)
            if (cw::overlaps(turned ? cw::carried(shapes_[i], about_, yaw, about_) : shapes_[i],
                             volume))
                return true;
        return false;
    };
    // A blow is a frame that touches after one that did not.
    bool before = touching(0);
    for (size_t f = 1, frames = shapes_.size() / perFrame_; f < frames; ++f) {
        const bool now = touching(f);
        if (now && !before) return true;
        before = now;
    }
    return false;
}

} // namespace game
