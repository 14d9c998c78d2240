// physics.h — colliders, rigid bodies, trigger contacts and the ground.
//
//   Collider            base: trigger or solid, local centre, switchable (enabled);
//                       centre and sizes are written through setters (setCenter, ...)
//   BoxCollider         size along the object's axes
//   SphereCollider      radius
//   CapsuleCollider     radius and height along the object's y axis
//   RigidBody           makes the object and its children one moving body;
//                       gravity can be switched off
//   Physics             the step: gravity, ground, push-out, contacts
//   carried             a world shape moved rigidly (where a collider would be
//                       if its object stood elsewhere)
//
// Contact rules (the game relies on these):
//   * a pair reports trigger enter / stay / exit when at least one of the two is
//     a trigger and at least one belongs to a rigid body; two static colliders
//     never report;
//   * colliders of one body (an object and its children under one rigid body)
//     never report contacts with each other;
//   * inactive objects and disabled colliders take part in nothing; a pair that
//     stops because one side was switched off, deactivated or destroyed ends
//     silently (no exit);
//   * events are buffered during the step and delivered after it, before the
//     frame hooks: to the components of each collider's object and, when the
//     collider belongs to a body, to the body's object, which hears all of the
//     body's colliders as one: one enter when the first of them starts touching
//     a collider, one stay a step, one exit when the last one stops.
#pragma once

#include "engine/component.h"
#include "engine/ground_memo.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace cw {

class Terrain;
class World;

struct WorldShape {
    enum class Kind : uint8_t { Box, Sphere, Capsule } kind = Kind::Box;
    Vec3 center;      // box and sphere centre
    Quat rotation;    // box orientation
    Vec3 half;        // box half extents
    Vec3 a, b;        // capsule segment
    float radius = 0; // sphere and capsule
    Vec3 lo, hi;      // world bounds
};

class Collider : public Component {
public:
    bool isTrigger = false;
    [[nodiscard]] const Vec3& center() const { return center_; }
    void setCenter(Vec3 c) { resize(center_, c); }
    [[nodiscard]] virtual WorldShape worldShape() const = 0;
    /// The object whose rigid body this collider moves with (nullptr: static).
    [[nodiscard]] GameObject* attachedBody() const {
        return bodyVersion_ == GameObject::hierarchyVersion() ? body_ : findBody();
    }
    void awake() override;
    ~Collider() override;

protected:
    /// Sizes are written only through here, so a kept shape learns of a change
    /// from a counter instead of comparing every size each step. Bit for bit:
    /// writing back the same value keeps the shape, and -0 against 0 does not.
    template <class T> void resize(T& field, const T& value) {
        if (sameBits(field, value)) return;
        field = value;
        ++sizeStamp_;
        ++sizeClock();
    }
    /// Moves with every collider's size change: the physics keeps its static
    /// colliders' shapes while it holds.
    static uint64_t& sizeClock() {
        static uint64_t v = 1;
        return v;
    }

private:
    friend class Physics;
    // The world shape of the last step with the poses and sizes it came from:
    // most colliders never move, and re-deriving a shape costs more than
    // looking at the stamps.
    struct ShapeCache {
        PoseWatch pose;
        uint64_t sizeStamp = 0;
        WorldShape shape;
    };
    /// `fresh`: the shape was worked out again this time.
    [[nodiscard]] const WorldShape& cachedWorldShape(bool& fresh) const;
    [[nodiscard]] GameObject* findBody() const;
    Vec3 center_;
    uint64_t sizeStamp_ = 1; // the cache starts at 0, so the first look works the shape out
    uint32_t physicsId_ = 0;
    mutable uint64_t bodyVersion_ = 0;
    mutable GameObject* body_ = nullptr;
    mutable ShapeCache cache_;
};

class BoxCollider final : public Collider {
public:
    [[nodiscard]] const Vec3& size() const { return size_; }
    void setSize(Vec3 s) { resize(size_, s); }
    [[nodiscard]] WorldShape worldShape() const override;

private:
    Vec3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
public:
    [[nodiscard]] float radius() const { return radius_; }
    void setRadius(float r) { resize(radius_, r); }
    [[nodiscard]] WorldShape worldShape() const override;

private:
    float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    [[nodiscard]] float radius() const { return radius_; }
    void setRadius(float r) { resize(radius_, r); }
    [[nodiscard]] float height() const { return height_; }
    void setHeight(float h) { resize(height_, h); }
    [[nodiscard]] WorldShape worldShape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

class RigidBody final : public Component {
public:
    bool useGravity = true;
    /// Kinematic bodies are moved only by code (agents, animation): no gravity,
    /// no push-out, but they still report contacts.
    bool isKinematic = false;
    Vec3 velocity;
    void awake() override;
    ~RigidBody() override;
    [[nodiscard]] bool grounded() const { return grounded_; }

private:
    friend class Physics;
    bool grounded_ = false;
};

[[nodiscard]] bool overlaps(const WorldShape& a, const WorldShape& b);
/// Smallest move that takes `moving` (a sphere or capsule) out of `fixed`: sideways,
/// or up when it rests on top; zero when apart.
[[nodiscard]] Vec3 pushOut(const WorldShape& moving, const WorldShape& fixed);
/// `s` moved rigidly: each of its points p goes to `to + turn * (p - from)`.
/// What a collider's shape would be with a parent posed otherwise, without
/// posing it (a pose written and put back would still stamp the objects).
[[nodiscard]] WorldShape carried(const WorldShape& s, Vec3 from, Quat turn, Vec3 to);

class Physics {
public:
    static constexpr float kGravity = -9.81f;

    void add(Collider* c);
    void remove(Collider* c);
    void add(RigidBody* b);
    void remove(RigidBody* b);
    void setTerrain(Terrain* t) { terrain_ = t; }
    [[nodiscard]] Terrain* terrain() const { return terrain_; }
    /// Ground height under (x, z): the terrain, or 0 without one.
    [[nodiscard]] float groundHeight(float x, float z) const;

    /// Moves bodies, finds contacts and delivers the buffered trigger events.
    void step(float dt);
    /// Forget every contact (scene change).
    void clear();

    [[nodiscard]] size_t colliderCount() const { return colliders_.size(); }
    [[nodiscard]] size_t contactCount() const { return contacts_.size(); }
    /// Delivers one trigger enter as if `from` had touched `to` (runner `touch`).
    static void deliverEnter(Collider& to, Collider& from);

private:
    struct Proxy {
        Collider* collider;
        GameObject* body; // nullptr for static colliders
        const WorldShape* shape; // the collider's kept shape, stable through the step
        uint32_t id;      // the collider's physics id
        uint32_t index;   // place in proxies_ (moving) or statics_ (static)
        uint32_t order;   // place in colliders_: pushes are applied in this order
        bool trigger;
    };
    // A moving proxy pushed out of a static one.
    struct Push {
        uint32_t moverOrder, fixedOrder; // what the pushes are sorted by
        uint32_t mover, fixed;           // places in proxies_ and statics_
        bool operator<(const Push& o) const {
            return moverOrder != o.moverOrder ? moverOrder < o.moverOrder
                                              : fixedOrder < o.fixedOrder;
        }
    };
    struct Event {
        uint32_t a, b; // physics ids
        uint8_t kind;  // 0 enter, 1 stay, 2 exit
    };
    void integrate(float dt);
    void gatherProxies();
    [[nodiscard]] bool staticsHold() const;
    void gatherAll();
    void findPairs();
    void dispatch();
    Collider* byId(uint32_t id) const;

    std::vector<Collider*> colliders_;
    std::vector<RigidBody*> bodies_;
    std::vector<Proxy> proxies_; // this step's moving proxies, in colliders_ order
    std::vector<Proxy> statics_; // static proxies, in colliders_ order
    // Most colliders are static and stay as they are for minutes: their proxies,
    // shapes and grid last from step to step while no collider came or went, no
    // parent or body changed, no size and no pose any of them hangs on changed
    // (objects on their chains are marked, so a write to one moves a clock) and
    // each of them takes part as it did. Then only the moving ones are looked at.
    struct Bodied {
        Collider* collider;
        uint32_t order;
    };
    std::vector<Bodied> bodyColliders_;      // every collider that moves with a body
    std::vector<Collider*> staticColliders_; // every other one
    std::vector<uint8_t> staticState_;       // per static collider: takes part, is a trigger
    struct Watched {
        World* world;
        ObjectId object;
    };
    std::vector<Watched> watched_; // objects marked for the static colliders
    struct Seen {
        uint64_t colliders = 0, hierarchy = 0, poses = 0, sizes = 0;
    } seen_;
    uint64_t collidersVersion_ = 1;
    struct BodyContact {
        ObjectId body;  // a body's own object
        uint32_t other; // physics id of a collider one of the body's colliders touches
    };
    struct BodyEvent {
        BodyContact contact;
        uint8_t kind;
    };
    template <class Participating> void findBodyContacts(const Participating& participating);
    std::vector<BodyContact> bodyContacts_, newBodyContacts_; // sorted, after the last step
    std::vector<BodyEvent> bodyEvents_;
    std::vector<uint64_t> contacts_;     // sorted pair keys overlapping after the last step
    std::vector<uint64_t> newContacts_;
    std::vector<Event> events_;
    // Broadphase: a dense grid over this step's proxies in the xz plane. Each
    // proxy sits in the one cell holding its low corner, and cells are wider
    // than the proxies in them, so partners are in the same cell or next to
    // it. The cells hold copies of their proxies (dynamic ones first) and
    // their bounds, so the search reads memory in order. Proxies too wide for
    // the cells are kept apart.
    struct Bounds {
        Vec3 lo, hi;
    };
    void buildGrid();
    void testPair(const Proxy& a, const Proxy& b);
    // What a pair whose shapes overlap makes: a trigger contact or a push-out.
    void touch(const Proxy& a, const Proxy& b);
    std::vector<uint32_t> proxyCell_;   // per proxy: its cell, or kLarge / kNone
    std::vector<Proxy> cellProxies_;    // grid proxies grouped by cell
    std::vector<Bounds> cellBounds_;    // their bounds, what the search reads most
    std::vector<uint32_t> cellStart_;   // per cell: first entry; one past the end last
    std::vector<uint32_t> cellDynamic_; // per cell: end of its dynamic entries
    std::vector<uint32_t> cellCursor_;  // scratch of the fill
    std::vector<uint32_t> large_;       // moving proxies tested against all others
    std::vector<uint32_t> staticNow_;   // physics ids of the static proxies, in order
    // Static colliders rarely move: their grid lasts from step to step while
    // the same ones take part and none of their shapes changed. Entries are
    // positions in statics_.
    struct StaticGrid {
        std::vector<uint32_t> ids;       // staticNow_ it was built for
        std::vector<uint32_t> cellStart; // per cell: first entry; one past the end last
        std::vector<uint32_t> entries;   // positions in statics_, grouped by cell
        std::vector<Bounds> bounds;      // their bounds, what a query reads
        std::vector<uint32_t> large;     // positions too wide for the cells
        std::vector<uint32_t> scratch, cursor;
        float minX = 0, minZ = 0, inv = 1;
        int32_t cx = 1, cz = 1;
        [[nodiscard]] int32_t cellX(float x) const {
            return int32_t(std::clamp(std::floor((x - minX) * inv), 0.0f, float(cx - 1)));
        }
        [[nodiscard]] int32_t cellZ(float z) const {
            return int32_t(std::clamp(std::floor((z - minZ) * inv), 0.0f, float(cz - 1)));
        }
    };
    void buildStaticGrid();
    void testStatics(const Proxy& moving);
    StaticGrid staticGrid_;
    // The static proxies a moving one's shape overlapped, by its physics id:
    // while neither it nor the statics moved (the same shape, bit for bit, and
    // no new gathering of the statics), the same ones, without the search.
    struct StaticHits {
        uint64_t gathering = 0; // staticsGathered_ they were found in
        WorldShape shape;
        std::vector<uint32_t> statics;
    };
    std::vector<StaticHits> staticHits_;
    uint64_t staticsGathered_ = 1;
    int32_t gridStride_ = 0, gridRows_ = 0; // with a free cell at each end of a row and column
    std::vector<Push> pushes_;
    std::vector<uint32_t> idToIndex_;    // physics id -> index in colliders_ (+1), 0 = none
    uint32_t nextId_ = 1;
    Terrain* terrain_ = nullptr;
    mutable GroundMemo ground_;
};

} // namespace cw
