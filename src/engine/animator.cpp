// animator.cpp — parameters and the procedural clips.
#include "engine/animator.h"

#include "engine/object.h"
#include "engine/world.h"

#include <algorithm>
#include <cmath>

namespace cw {

namespace {
}

Animator::Param& Animator::param(std::string_view name) {
    for (auto& p : params_)
        if (p.name == name) return p;
    params_.push_back(Param{std::string(name)});
    return params_.back();
}

const Animator::Param* Animator::findParam(std::string_view name) const {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

// Parameters are only ever added, each name once: a clip's is looked for
// among the ones added since the last look, until it is found.
Animator::Param* Animator::clipParam(const std::string& name, int& at, uint32_t& seen) {
    for (; at < 0 && seen < params_.size(); ++seen)
        if (params_[seen].name == name) at = int(seen);
    return at < 0 ? nullptr : &params_[size_t(at)];
}

void Animator::setBool(std::string_view name, bool value) { param(name).value = value; }

bool Animator::getBool(std::string_view name) const {
    const Param* p = findParam(name);
    return p && p->value;
}

void Animator::setTrigger(std::string_view name) {
    Param& p = param(name);
    p.isTrigger = true;
    p.pending = true;
    ++p.count;
}

int Animator::triggerCount(std::string_view name) const {
    const Param* p = findParam(name);
    return p ? p->count : 0;
}

double Animator::paramValue(std::string_view name) const {
    const Param* p = findParam(name);
    if (!p) return 0;
    return p->isTrigger ? double(p->count) : (p->value ? 1.0 : 0.0);
}

bool Animator::hasParam(std::string_view name) const { return findParam(name) != nullptr; }

void Animator::awake() { world().registerAnimator(this); }

Animator::~Animator() {
    if (World* w = World::current()) w->unregisterAnimator(this);
}

void Animator::bind(AnimClip& clip) {
    GameObject* t = clip.target.empty() ? &gameObject() : gameObject().find(clip.target);
    clip.bound = true;
    if (!t) return;
    clip.targetId = t->id();
    clip.basePos = t->localPosition();
    clip.baseRot = t->localRotation();
    clip.baseScale = t->localScale();
}

Quat AnimClip::turned(Quat from, bool turns, float degrees) {
    TurnKey key;
    key.from = from;
    key.axis = axis;
    key.degrees = degrees;
    key.turns = turns ? 1 : 0;
    if (!sameBits(key, turnKey_)) {
        turnKey_ = key;
        turnedTo_ = (from * (turns ? Quat::angleAxis(degrees, axis) : Quat{})).normalized();
    }
    return turnedTo_;
}

void Animator::animate(float dt) {
    dt *= speed;
    // Clips on one target combine: the first clip of a target starts from the
    // rest pose, later ones add their turn, offset and scale to it. An idle clip
    // adds nothing, so three swings on one pivot each move it when held.
    for (size_t ci = 0; ci < clips.size(); ++ci) {
        AnimClip& clip = clips[ci];
        if (!clip.bound) bind(clip);
        GameObject* t = world().get(clip.targetId);
        if (!t) continue;
        Param* p = clipParam(clip.param, clip.paramAt, clip.paramSeen);
        bool on = clip.always || (p && (p->isTrigger ? p->pending : p->value));
        float period = clip.period > 1e-4f ? clip.period : 1e-4f;
        float turn = 0;     // degrees about the clip's axis
        bool turns = true;  // a pulse only scales
        Vec3 dPos;
        float dScale = 1;
        switch (clip.kind) {
        case AnimClip::Kind::Swing: {
            // A swing once started runs to its end, so a tap gives one full swing.
            if (on || clip.phase > 0) {
                clip.phase += dt / period;
                if (clip.phase >= 1) clip.phase = on ? clip.phase - 1 : 0;
            }
            float s = std::sin(kPi * clip.phase);
            turn = clip.angle * s;
            dPos = clip.offset * s;
            break;
        }
        case AnimClip::Kind::Pose: {
            if (p && p->isTrigger && p->pending) clip.latched = true;
            if (!clip.resetParam.empty())
                if (const Param* r = clipParam(clip.resetParam, clip.resetAt, clip.resetSeen); r && r->pending)
                    clip.latched = false;
            bool target = clip.always || ((p && !p->isTrigger) ? p->value : clip.latched);
            clip.phase += (target ? 1 : -1) * dt / period;
            clip.phase = std::clamp(clip.phase, 0.0f, 1.0f);
            float e = clip.phase * clip.phase * (3 - 2 * clip.phase);
            turn = clip.angle * e;
            dPos = clip.offset * e;
            break;
        }
        case AnimClip::Kind::Pulse: {
            if (p && p->isTrigger && p->pending) clip.phase = 1;
            float k;
            if (p && p->isTrigger) {
                clip.phase = std::max(0.0f, clip.phase - dt / period);
                k = std::sin(kPi * clip.phase);
            } else {
                clip.phase = on ? clip.phase + dt / period : 0;
                k = on ? std::abs(std::sin(kPi * clip.phase)) : 0;
            }
            dScale = 1 + clip.amount * k;
            turns = false;
            break;
        }
        case AnimClip::Kind::Bob: {
            if (on) clip.phase += dt / period;
            else clip.phase = 0;
            float b = on ? std::abs(std::sin(kPi * clip.phase)) : 0;
            dPos = Vec3{0, clip.amount * b, 0};
            turn = clip.angle * std::sin(2 * kPi * clip.phase);
            break;
        }
        }
        bool first = true;
        for (size_t k = 0; k < ci; ++k)
            if (clips[k].targetId == clip.targetId) {
                first = false;
                break;
            }
        // Worked out whole and written once: an idle target gets back the
        // very bits it has, and its pose stamp stays.
        const Quat rot = first ? clip.baseRot : t->localRotation();
        const Vec3 pos = first ? clip.basePos : t->localPosition();
        const Vec3 scale = first ? clip.baseScale : t->localScale();
        t->setLocalRotation(clip.turned(rot, turns, turn));
        t->setLocalPosition(pos + dPos);
        t->setLocalScale(scale * dScale);
    }
    for (auto& q : params_) q.pending = false;
}

} // namespace cw
