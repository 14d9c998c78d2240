// object.cpp — transforms through the parents, hierarchy, activity, components.
#include "engine/object.h"

#include "engine/world.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace cw {

// Keeps each object's transform relative to its parent and derives world values on demand. World
// getters compose the chain of parents, while world setters undo the parent's pose and end in the
// local setters, which stamp a real change. Links between objects are ids resolved through the
// World, held on both sides: the child's parent and the parent's child list. Cached activity and
// world stamps are checked against global counters, so code that changes a parent or an active
// flag must bump them.
GameObject* resolveObject(ObjectId id) {
    World* w = World::current();
    return w ? w->get(id) : nullptr;
}

ObjRef::ObjRef(const GameObject* obj) : id_(obj ? obj->id() : ObjectId{}) {}

GameObject::GameObject(World& world, ObjectId id, std::string n)
    : name(std::move(n)), world_(&world), id_(id) {}

GameObject::~GameObject() = default;

bool GameObject::refreshActive() const {
    // The parents' answers are cached on the way, so after a change the
    // objects of one tree are worked out once each, not once per descendant.
    const GameObject* p = parent();
    // An inactive object answers without asking its parents, so their caches may stay stale until
    // someone asks them.
    activeCached_ = activeSelf_ && (!p || p->activeInHierarchy());
    activeStamp_ = activityVersion();
    return activeCached_;
}

void GameObject::setActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    ++activityVersion();
}

GameObject* GameObject::parent() const { return parent_.isNull() ? nullptr : world_->get(parent_); }

GameObject::Pose GameObject::worldPose() const {
    // One walk up the parents, composed from the root down; hierarchies are
    // shallow but this runs for every collider every frame.
    const GameObject* chain[32];
    int n = 0;
    for (const GameObject* o = this; o && n < 32; o = o->parent()) chain[n++] = o;
    Pose pose;
    for (int i = n - 1; i >= 0; --i) {
        const GameObject* o = chain[i];
        // Position comes first because it needs the rotation and scale of the parents alone,
        // before this object's are folded in. With an unrotated parent at x = 10 and scale 2, a
        // child at local x = 1 lands at 12.
        pose.position = pose.position + pose.rotation.rotate(mul(o->localPosition_, pose.scale));
        pose.rotation = pose.rotation * o->localRotation_;
        pose.scale = mul(pose.scale, o->localScale_);
    }
    pose.rotation = pose.rotation.normalized();
    return pose;
}

Vec3 GameObject::position() const { return parent_.isNull() ? localPosition_ : worldPose().position; }

Vec3 GameObject::transformPoint(Vec3 local) const {
    Pose p = worldPose();
    return p.position + p.rotation.rotate(mul(local, p.scale));
}

void GameObject::setPosition(Vec3 world) {
    const GameObject* p = parent();
    if (!p) {
        setLocalPosition(world);
        return;
    }
    Pose pp = p->worldPose();
    // The inverse of the step in worldPose: take off the parent's position, turn back, then divide
    // by its scale. The conjugate serves as the inverse because worldPose returns a normalized
    // rotation.
    Vec3 rel = pp.rotation.conjugate().rotate(world - pp.position);
    Vec3 s = pp.scale;
    // On an axis where the parent's scale is 0 no local value could reach the target, so 0 is
    // stored instead of dividing by zero.
    setLocalPosition({s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0});
}

Quat GameObject::rotation() const { return parent_.isNull() ? localRotation_ : worldPose().rotation; }

void GameObject::setRotation(Quat world) {
    const GameObject* p = parent();
    if (!p) {
        setLocalRotation(world.normalized());
        return;
    }
    setLocalRotation((p->worldPose().rotation.conjugate() * world).normalized());
}

Vec3 GameObject::lossyScale() const { return parent_.isNull() ? localScale_ : worldPose().scale; }

// The delta is turned but not scaled, so its length is in world units whatever the parents' scale.
void GameObject::translate(Vec3 localDelta) { setPosition(position() + rotation().rotate(localDelta)); }

void GameObject::rotate(Vec3 localAxis, float degrees) {
    setLocalRotation((localRotation_ * Quat::angleAxis(degrees, localAxis)).normalized());
}

void GameObject::setParent(GameObject* newParent, bool keepWorld) {
    assert(newParent != this && "an object cannot be its own parent");
    // The world pose must be read before parent_ changes, since afterwards these getters would
    // answer through the new parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (GameObject* old = parent()) {
        auto& ch = old->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), id_), ch.end());
    }
    parent_ = newParent ? newParent->id() : ObjectId{};
    // Without keepWorld no local setter runs and no new pose stamp is taken, so this bump is what
    // tells pose caches of the move.
    ++hierarchyVersion();
    ++activityVersion();
    if (newParent) newParent->children_.push_back(id_);
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3{1, 1, 1};
        // World scale 3 under a parent of scale 2 becomes local 1.5; where the parent's scale is 0
        // the world value is stored as it is.
        setLocalScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                       ps.z != 0 ? ws.z / ps.z : ws.z});
    }
}

uint64_t GameObject::refreshWorldStamp() const {
    const GameObject* p = parent();
    // With an own stamp of 5 and a parent's answer of 9 the result is 9. Asking the parent through
    // worldStamp refreshes its cache too.
    worldStamp_ = std::max(poseStamp_, p ? p->worldStamp() : 0);
    worldStampClock_ = poseClock();
    worldStampHierarchy_ = hierarchyVersion();
    return worldStamp_;
}

// An empty path gives this object. Among children of the same name the first wins, and the search
// does not go back to try a later one if the rest of the path fails below it.
GameObject* GameObject::find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (ObjectId c : cur->children_) {
            GameObject* o = world_->get(c);
            if (o && o->name == part) {
                next = o;
                break;
            }
        }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const {
    std::string p = name;
    for (const GameObject* o = parent(); o; o = o->parent()) p = o->name + "/" + p;
    return p;
}

Component* GameObject::attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner is set before the World is told, so the component already knows its object by
    // then. The raw pointer outlives the move, which hands over ownership only.
    raw->object_ = this;
    components_.push_back(std::move(component));
    world_->componentAttached(*this, *raw);
    return raw;
}

} // namespace cw
