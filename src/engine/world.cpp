// world.cpp — object slots, the frame phases, destruction and scene changes.
#include "engine/world.h"

#include "engine/ads.h"
#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/environment.h"
#include "engine/nav_agent.h"
#include "engine/navmesh.h"
#include "engine/registry.h"
#include "engine/terrain.h"
#include "engine/ui.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace cw {

namespace {
World*& currentWorld() {
    static World* w = nullptr;
    return w;
}
constexpr double kTimeEpsilon = 1e-6;
} // namespace

// The draws are our own rather than the standard library's distributions: those
// differ between standard libraries, and the same seed must give the same game on
// the desktop and in the browser (a recording made on one replays on the other).
int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Draws above the last whole multiple of the span are thrown back so that every
    // value is equally likely.
    const uint64_t limit = (uint64_t{1} << 32) - (uint64_t{1} << 32) % span;
    uint64_t r = rng_();
    while (r >= limit) r = rng_();
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(r % span));
}

float Random::range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // 24 random bits: every float fraction in [0, 1) that a float can hold evenly.
    const float unit = static_cast<float>(rng_() >> 8) * (1.0f / 16777216.0f);
    return std::min(maxInclusive, minInclusive + unit * (maxInclusive - minInclusive));
}

World::World() { makeCurrent(); }

World::~World() {
    clearScene();
    if (currentWorld() == this) currentWorld() = nullptr;
    if (RoutineScheduler::current() == &routines_) RoutineScheduler::current() = nullptr;
}

World* World::current() { return currentWorld(); }

void World::makeCurrent() {
    currentWorld() = this;
    RoutineScheduler::current() = &routines_;
}

void World::setNavMesh(std::unique_ptr<NavMesh> m) { navMesh_ = std::move(m); }

void World::log(std::string line) {
    if (logSink) logSink(line);
    log_.push_back(std::move(line));
}

// --- objects -------------------------------------------------------------------

GameObject* World::create(std::string name, GameObject* parent) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    ObjectId id{index, s.generation};
    s.obj = std::make_unique<GameObject>(*this, id, std::move(name));
    s.seq = nextSeq_++;
    ++liveCount_;
    GameObject* obj = s.obj.get();
    obj->seq_ = s.seq;
    if (parent) obj->setParent(parent, false);
    return obj;
}

GameObject* World::clone(const TemplateRef& tmpl, Vec3 position, Quat rotation,
                         GameObject* parent) {
    if (!tmpl || !provider_) {
        log("clone: no template");
        return nullptr;
    }
    return provider_->instantiate(*this, *tmpl.get(), position, rotation, parent);
}

void World::destroy(GameObject* obj, float delay) {
    if (!obj) return;
    if (delay > 0) {
        delayed_.push_back({obj->id(), time_ + double(delay)});
        return;
    }
    if (obj->pendingDestroy_) return;
    markDying(obj);
}

void World::markDying(GameObject* obj) {
    // A routine ends with its object the moment the object is doomed, not at the
    // flush: otherwise every routine of a sinking tree that comes due in the
    // same frame pays its yield. Each marked object is queued itself, so a child
    // moved out from under its dying parent before the flush still goes.
    size_t first = toDestroy_.size();
    collectTree(obj, toDestroy_);
    for (size_t i = first; i < toDestroy_.size(); ++i) {
        GameObject* o = toDestroy_[i];
        o->pendingDestroy_ = true;
        for (auto& c : o->components_) routines_.stopAll(c.get());
    }
}

void World::forEachObject(const std::function<void(GameObject&)>& fn) const {
    // Creation order: slots are reused, so order by the creation sequence.
    std::vector<const Slot*> live;
    live.reserve(liveCount_);
    for (const Slot& s : slots_)
        if (s.obj) live.push_back(&s);
    std::sort(live.begin(), live.end(), [](const Slot* a, const Slot* b) { return a->seq < b->seq; });
    for (const Slot* s : live)
        if (s->obj) fn(*s->obj);
}

GameObject* World::find(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    GameObject* found = nullptr;
    uint64_t bestSeq = UINT64_MAX;
    for (const Slot& s : slots_) {
        if (!s.obj || s.obj->name != first || s.seq >= bestSeq) continue;
        if (slash != std::string_view::npos) {
            if (s.obj->parent()) continue; // a path starts at a root object
            GameObject* leaf = s.obj->find(nameOrPath.substr(slash + 1));
            if (!leaf) continue;
            found = leaf;
        } else {
            found = s.obj.get();
        }
        bestSeq = s.seq;
    }
    return found;
}

// --- components ------------------------------------------------------------------

namespace {

EngineRole roleOf(Component& c) {
    if (dynamic_cast<MeshRenderer*>(&c)) return EngineRole::MeshRenderer;
    if (dynamic_cast<Canvas*>(&c)) return EngineRole::Canvas;
    if (dynamic_cast<RectTransform*>(&c)) return EngineRole::RectTransform;
    if (dynamic_cast<Image*>(&c)) return EngineRole::Image;
    if (dynamic_cast<Text*>(&c)) return EngineRole::Text;
    if (dynamic_cast<Button*>(&c)) return EngineRole::Button;
    if (dynamic_cast<Joystick*>(&c)) return EngineRole::Joystick;
    if (dynamic_cast<Terrain*>(&c)) return EngineRole::Terrain;
    if (dynamic_cast<Camera*>(&c)) return EngineRole::Camera;
    if (dynamic_cast<Environment*>(&c)) return EngineRole::Environment;
    if (dynamic_cast<Collider*>(&c)) return EngineRole::Collider;
    if (dynamic_cast<RigidBody*>(&c)) return EngineRole::RigidBody;
    if (dynamic_cast<Stack*>(&c)) return EngineRole::Stack;
    return EngineRole::None;
}

bool drawn(EngineRole r) {
    return r == EngineRole::MeshRenderer || r == EngineRole::Canvas || r == EngineRole::Terrain ||
           r == EngineRole::Camera || r == EngineRole::Environment;
}

} // namespace

void World::componentAttached(GameObject& obj, Component& c) {
    if (!c.type_) c.type_ = Registry::global().find(std::type_index(typeid(c)));
    c.role_ = roleOf(c);
    c.creationSeq_ = nextSeq_++;
    pendingStart_.push_back(&c);
    // Classes the registry knows without a frame hook never need a visit;
    // one it does not know (made in code only) might have one.
#ifndef NDEBUG
    if (c.type_ && c.type_->frameHook != c.type_->declaresUpdate)
        std::fprintf(stderr, "castaway: component class %s %s\n", c.type_->name.c_str(),
                     c.type_->declaresUpdate ? "has update() but is registered without .frameHook()"
                                             : "is registered with .frameHook() but has no update()");
#endif
    assert((!c.type_ || c.type_->frameHook == c.type_->declaresUpdate) &&
           "a component class with update() is registered with .frameHook(), and only such a class");
    if (!c.type_ || c.type_->frameHook) updatables_.push_back(&c);
    if (drawn(c.role_)) {
        // Mostly a new object's, so the end; a component added to an older
        // object goes among that object's.
        auto later = [](const Component* a, const Component* b) {
            const uint64_t oa = a->object_->seq_, ob = b->object_->seq_;
            return oa != ob ? oa < ob : a->creationSeq_ < b->creationSeq_;
        };
        if (drawables_.empty() || later(drawables_.back(), &c)) drawables_.push_back(&c);
        else drawables_.insert(std::upper_bound(drawables_.begin(), drawables_.end(), &c, later), &c);
    }
    (void)obj;
}

void World::awakeTree(GameObject& obj) {
    for (auto& c : obj.components_)
        if (!c->awoken_) {
            c->awoken_ = true;
            c->awake();
        }
    for (ObjectId ch : obj.children_)
        if (GameObject* o = get(ch)) awakeTree(*o);
}

void World::registerAnimator(Animator* a) { animators_.push_back(a); }
void World::unregisterAnimator(Animator* a) {
    animators_.erase(std::remove(animators_.begin(), animators_.end(), a), animators_.end());
}
void World::registerAgent(NavMeshAgent* a) { agents_.push_back(a); }
void World::unregisterAgent(NavMeshAgent* a) {
    agents_.erase(std::remove(agents_.begin(), agents_.end(), a), agents_.end());
}

// --- the frame -------------------------------------------------------------------

void World::frame(float dt) {
    makeCurrent();
    // Phase 1: advert and durable-save callbacks arrive between frames, on the game thread.
    if (ads_) ads_->pump(*this);
    store_->pump();
    if (paused) return;

    inFrame_ = true;
    dt_ = dt;
    time_ += double(dt);
    ++frameCount_;
    routines_.setNow(time_);

    runStarts();                       // phase 2
    physics_.step(dt);                 // phase 3
    runUpdates();                      // phase 4
    routines_.tick(time_);             // phase 5
    for (size_t i = 0; i < agents_.size(); ++i) // phase 6
        if (hooksAllowed(*agents_[i])) agents_[i]->step(dt);
    for (size_t i = 0; i < animators_.size(); ++i) // phase 7
        if (hooksAllowed(*animators_[i])) animators_[i]->animate(dt);
    flush();                           // phase 8
    inFrame_ = false;
    input_.endFrame();
    if (onFrameEnd) onFrameEnd();
}

void World::runStarts() {
    // Start hooks may create objects (a restore clones buildings) and those
    // start in this same phase after the current batch. Components of inactive
    // objects are parked until an activation (or a change of parent) could have
    // reached them; the scratch vectors keep their capacity so a steady frame
    // allocates nothing.
    for (size_t guard = 0; guard < 64; ++guard) {
        if (!parkedStart_.empty() && parkedAt_ != GameObject::activityVersion()) {
            pendingStart_.insert(pendingStart_.end(), parkedStart_.begin(), parkedStart_.end());
            parkedStart_.clear();
        }
        if (pendingStart_.empty()) break;
        for (Component* c : pendingStart_)
            if (!c->awoken_) {
                c->awoken_ = true;
                c->awake();
            }
        startBatch_.clear();
        startKeep_.clear();
        for (Component* c : pendingStart_) {
            if (hooksAllowed(*c)) startBatch_.push_back(c);
            else if (c->object_->activeInHierarchy()) startKeep_.push_back(c); // disabled: any frame
            else parkedStart_.push_back(c);
        }
        parkedAt_ = GameObject::activityVersion();
        pendingStart_.swap(startKeep_);
        if (startBatch_.empty()) break;
        // Creation numbers are unique, so this order is total: a plain sort
        // (a stable one would allocate a buffer each time something starts).
        std::sort(startBatch_.begin(), startBatch_.end(), [](const Component* a, const Component* b) {
            int oa = a->type_ ? a->type_->order : 0;
            int ob = b->type_ ? b->type_->order : 0;
            if (oa != ob) return oa < ob;
            return a->creationSeq_ < b->creationSeq_;
        });
        // Start hooks add to pendingStart_ while this batch runs; the batch is
        // copied out first so that cannot disturb the walk.
        std::vector<Component*> batch;
        batch.swap(startBatch_);
        for (Component* c : batch) {
            // An earlier start hook of this batch may have deactivated it.
            if (c->started_) continue;
            if (!hooksAllowed(*c)) {
                pendingStart_.push_back(c);
                continue;
            }
            c->started_ = true;
            c->start();
        }
        batch.clear();
        startBatch_.swap(batch);
    }
}

void World::runUpdates() {
    for (size_t i = 0; i < updatables_.size(); ++i) {
        Component* c = updatables_[i];
        if (c->started_ && hooksAllowed(*c)) c->update();
    }
}

void World::collectTree(GameObject* obj, std::vector<GameObject*>& out) {
    out.push_back(obj);
    for (ObjectId ch : obj->children_)
        if (GameObject* o = get(ch)) collectTree(o, out);
}

void World::flush() {
    for (size_t i = 0; i < delayed_.size();) {
        if (time_ + kTimeEpsilon >= delayed_[i].due) {
            if (GameObject* o = get(delayed_[i].id)) destroy(o);
            delayed_[i] = delayed_.back();
            delayed_.pop_back();
        } else {
            ++i;
        }
    }
    if (!toDestroy_.empty()) {
        // Scratch kept between frames (taken out while in use), so destroying
        // allocates nothing once it has been done a few times.
        std::vector<GameObject*> all;
        all.swap(dyingScratch_);
        all.clear();
        for (GameObject* o : toDestroy_) collectTree(o, all);
        toDestroy_.clear();
        for (GameObject* o : all) o->pendingDestroy_ = true;
        auto dying = [](const Component* c) { return c->object_->pendingDestroy_; };
        std::erase_if(pendingStart_, dying);
        std::erase_if(parkedStart_, dying);
        std::erase_if(updatables_, dying);
        std::erase_if(animators_, [&](Animator* a) { return dying(a); });
        std::erase_if(agents_, [&](NavMeshAgent* a) { return dying(a); });
        std::erase_if(drawables_, dying);
        // Children first, so a parent never outlives the lookup of its child.
        // By id: an object destroyed on its own and with its parent in the same
        // frame appears twice, and the second look-up must find it gone.
        std::vector<ObjectId> ids;
        ids.swap(dyingIds_);
        ids.clear();
        for (auto it = all.rbegin(); it != all.rend(); ++it) ids.push_back((*it)->id());
        for (ObjectId id : ids)
            if (GameObject* o = get(id)) destroyNow(o);
        all.clear();
        ids.clear();
        dyingScratch_.swap(all);
        ++GameObject::activityVersion(); // no cached activity outlives a parent's slot
        dyingIds_.swap(ids);
    }
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        if (auto before = std::move(beforeSceneLoad_)) {
            beforeSceneLoad_ = nullptr;
            before();
        }
        std::string error;
        if (!provider_ || !provider_->loadScene(*this, name, &error))
            log("scene " + name + " could not be loaded: " + error);
    }
}

void World::destroyNow(GameObject* obj) {
    ObjectId id = obj->id();
    for (auto& c : obj->components_) routines_.stopAll(c.get());
    if (GameObject* p = obj->parent()) {
        auto& ch = p->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), id), ch.end());
    }
    // Components go while their object is still whole: their destructors
    // unregister from physics, animation and navigation.
    obj->components_.clear();
    Slot& s = slots_[id.index];
    s.obj.reset();
    if (++s.generation == 0) s.generation = 1;
    freeSlots_.push_back(id.index);
    --liveCount_;
}

void World::clearScene() {
    routines_.clear();
    pendingStart_.clear();
    parkedStart_.clear();
    updatables_.clear();
    animators_.clear();
    agents_.clear();
    drawables_.clear();
    toDestroy_.clear();
    delayed_.clear();
    for (Slot& s : slots_)
        if (s.obj) {
            s.obj->pendingDestroy_ = true;
            s.obj->components_.clear();
        }
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.obj) continue;
        s.obj.reset();
        if (++s.generation == 0) s.generation = 1;
        freeSlots_.push_back(i);
    }
    liveCount_ = 0;
    physics_.clear();
    navMesh_.reset();
}

bool World::loadSceneNow(const std::string& name, std::string* error) {
    makeCurrent();
    if (!provider_) {
        if (error) *error = "no scene provider";
        return false;
    }
    return provider_->loadScene(*this, name, error);
}

} // namespace cw
