// object.h — scene objects: name, tag, active flag, transform, children, components.
//
//   GameObject::localPosition / setLocalPosition (and rotation, scale)
//                                           the transform against the parent
//   GameObject::poseStamp                   when the local transform last changed
//   GameObject::worldStamp                  the newest stamp of it and its parents, each
//                                           parent's answer kept until a stamp or parent changes
//   GameObject::setPoseWatched              a change of the local transform moves watchedPoseClock
//   GameObject::position / setPosition      world position (through the parents)
//   GameObject::rotation / setRotation      world rotation
//   GameObject::eulerAngles                 world rotation as Euler degrees in [0, 360)
//   GameObject::translate / rotate          move and turn in the object's own axes
//   GameObject::setParent                   attach keeping the world place
//   GameObject::setActive / activeInHierarchy
//   GameObject::getComponent<T> / addComponent<T>
//
// Objects are owned by the World and reached through ObjectId handles; a
// GameObject* is only valid during the current hook.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

#include <memory>
#include <string>
#include <vector>

namespace cw {

class World;

class GameObject {
public:
    GameObject(World& world, ObjectId id, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    std::string tag = "Untagged";

    [[nodiscard]] ObjectId id() const { return id_; }
    [[nodiscard]] World& world() const { return *world_; }

    // --- activity -----------------------------------------------------------
    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    /// Active itself and all its parents; kept until an activity or a parent changes.
    [[nodiscard]] bool activeInHierarchy() const {
        return activeStamp_ == activityVersion() ? activeCached_ : refreshActive();
    }
    void setActive(bool active);
    /// Bumped whenever any object's own activity or parent changes: every
    /// cached "active in the scene" is stale then.
    [[nodiscard]] static uint64_t& activityVersion() {
        static uint64_t v = 1;
        return v;
    }

    // --- transform ------------------------------------------------------------
    // Written only through the setters, so a write is heard of: kept world
    // shapes and matrices look at stamps instead of comparing every part.
    [[nodiscard]] const Vec3& localPosition() const { return localPosition_; }
    [[nodiscard]] const Quat& localRotation() const { return localRotation_; }
    [[nodiscard]] const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) { if (store(localPosition_, p)) restamp(); }
    void setLocalRotation(Quat r) { if (store(localRotation_, r)) restamp(); }
    void setLocalScale(Vec3 s) { if (store(localScale_, s)) restamp(); }
    /// Taken from one clock for every object whenever this object's local
    /// transform changes (a write of the same bits is no change): newer than
    /// every stamp before it, so the newest stamp up the parents tells whether
    /// anything a world pose is made of changed.
    [[nodiscard]] uint64_t poseStamp() const { return poseStamp_; }
    /// The newest poseStamp() of this object and its parents. Each object
    /// keeps its answer while no stamp was taken and no parent changed, so the
    /// meshes and colliders of one tree, looked at one after another between
    /// two writes, walk up their shared parents once.
    [[nodiscard]] uint64_t worldStamp() const {
        if (worldStampClock_ == poseClock() && worldStampHierarchy_ == hierarchyVersion()) return worldStamp_;
        return refreshWorldStamp();
    }
    /// Marks an object whose pose a kept shape hangs on without looking at it
    /// each frame: a change of its local transform then moves watchedPoseClock().
    void setPoseWatched(bool watched) { poseWatched_ = watched; }
    static uint64_t& watchedPoseClock() {
        static uint64_t v = 1;
        return v;
    }

    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale{1, 1, 1};
    };
    /// Position, rotation and scale in the world, in one walk up the parents.
    [[nodiscard]] Pose worldPose() const;
    [[nodiscard]] Vec3 position() const;
    void setPosition(Vec3 world);
    [[nodiscard]] Quat rotation() const;
    void setRotation(Quat world);
    [[nodiscard]] Vec3 eulerAngles() const { return rotation().toEuler(); }
    void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
    [[nodiscard]] Vec3 lossyScale() const;
    /// Moves along the object's own axes (forward is +z of its rotation).
    void translate(Vec3 localDelta);
    /// Turns about one of the object's own axes by `degrees`.
    void rotate(Vec3 localAxis, float degrees);
    [[nodiscard]] Vec3 forward() const { return rotation().forward(); }
    /// Point in this object's space -> world.
    [[nodiscard]] Vec3 transformPoint(Vec3 local) const;

    // --- hierarchy ------------------------------------------------------------
    [[nodiscard]] GameObject* parent() const;
    /// Attaches to `parent` (nullptr: the scene root), keeping the world place when
    /// `keepWorld` is true.
    void setParent(GameObject* parent, bool keepWorld = true);
    [[nodiscard]] const std::vector<ObjectId>& children() const { return children_; }
    /// Child by name, or a path "a/b/c" below this object.
    [[nodiscard]] GameObject* find(std::string_view path) const;
    /// "Root/Child/Leaf".
    [[nodiscard]] std::string path() const;

    // --- components -----------------------------------------------------------
    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> T* getComponentInChildren() const;
    template <class T> T* addComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    /// Adds an already constructed component (used by the scene loader).
    Component* attach(std::unique_ptr<Component> component);
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const {
        return components_;
    }
    template <class T> [[nodiscard]] Ref<T> ref() const { return Ref<T>(id_, getComponent<T>()); }

    /// Bumped whenever any object changes parent or gains or loses a rigid body,
    /// so caches of "which body does this collider move with" know to refresh.
    static uint64_t& hierarchyVersion() {
        static uint64_t v = 1;
        return v;
    }

    /// Creation order among the world's objects (slots are reused; this is not).
    [[nodiscard]] uint64_t creationSeq() const { return seq_; }

    /// True once the object is scheduled to be removed at the end of the frame.
    [[nodiscard]] bool pendingDestroy() const { return pendingDestroy_; }

private:
    friend class World;
    [[nodiscard]] bool refreshActive() const;
    static uint64_t& poseClock() {
        static uint64_t v = 0;
        return v;
    }
    void restamp() {
        poseStamp_ = ++poseClock();
        if (poseWatched_) ++watchedPoseClock();
    }
    uint64_t refreshWorldStamp() const;
    /// Bit for bit, so writing back what is there (an idle animation, a body
    /// at rest) keeps the stamp, and -0 against 0 still counts as a change.
    template <class T> static bool store(T& field, const T& value) {
        if (sameBits(field, value)) return false;
        field = value;
        return true;
    }
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    uint64_t poseStamp_ = ++poseClock();
    mutable uint64_t worldStamp_ = 0, worldStampClock_ = 0, worldStampHierarchy_ = 0;
    World* world_;
    ObjectId id_;
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    bool poseWatched_ = false;
    mutable bool activeCached_ = true;
    mutable uint64_t activeStamp_ = 0; // activityVersion() the cache belongs to
    uint64_t seq_ = 0;
    ObjectId parent_;
    std::vector<ObjectId> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

/// Tells whether an object's world pose may have changed since the last look:
/// its world stamp (the newest pose stamp of the object and its parents), and
/// the hierarchy's version. Caches of world shapes and matrices use it, as
/// comparing two numbers is far cheaper than composing the pose.
class PoseWatch {
public:
    /// True the first time, and whenever anything the world pose is made of changed.
    bool changed(const GameObject& obj) {
        const uint64_t hierarchy = GameObject::hierarchyVersion(), newest = obj.worldStamp();
        const bool same = hierarchy_ == hierarchy && newest_ == newest;
        hierarchy_ = hierarchy;
        newest_ = newest;
        return !same;
    }

private:
    uint64_t hierarchy_ = 0;
    uint64_t newest_ = 0; // 0: nothing seen yet (every stamp is at least 1)
};

template <class T> T* GameObject::getComponentInChildren() const {
    if (auto* t = getComponent<T>()) return t;
    for (ObjectId c : children_)
        if (auto* o = resolveObject(c))
            if (auto* t = o->getComponentInChildren<T>()) return t;
    return nullptr;
}

} // namespace cw
