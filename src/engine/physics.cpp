// physics.cpp — shapes, overlap tests, the broadphase grid, bodies and contacts.
//
//   shapes      Box / Sphere / Capsule colliders to world shapes
//   overlap     sphere, capsule (segment + radius) and oriented-box tests
//   step        integrate -> gather -> pairs (grid) -> push-out -> events -> dispatch;
//               the gather keeps the static colliders whole while none of them changed
#include "engine/physics.h"

#include "engine/object.h"
#include "engine/terrain.h"
#include "engine/world.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstring>

namespace cw {

// --- shapes ------------------------------------------------------------------------

namespace {

Vec3 absv(Vec3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }
float maxc(Vec3 v) { return std::max(v.x, std::max(v.y, v.z)); }

void boxBounds(WorldShape& s) {
    Vec3 ax = s.rotation.rotate({1, 0, 0}), ay = s.rotation.rotate({0, 1, 0}),
         az = s.rotation.rotate({0, 0, 1});
    Vec3 e = absv(ax) * s.half.x + absv(ay) * s.half.y + absv(az) * s.half.z;
    s.lo = s.center - e;
    s.hi = s.center + e;
}

Vec3 closestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float l2 = ab.lengthSq();
    if (l2 <= 1e-12f) return a;
    float t = std::clamp(dot(p - a, ab) / l2, 0.0f, 1.0f);
    return a + ab * t;
}

Vec3 closestOnBox(Vec3 p, const WorldShape& box) {
    Vec3 local = box.rotation.conjugate().rotate(p - box.center);
    local = {std::clamp(local.x, -box.half.x, box.half.x),
             std::clamp(local.y, -box.half.y, box.half.y),
             std::clamp(local.z, -box.half.z, box.half.z)};
    return box.center + box.rotation.rotate(local);
}

// Closest points of two segments (p1q1, p2q2).
void closestSegSeg(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = d1.lengthSq(), e = d2.lengthSq(), f = dot(d2, r);
    float s, t;
    if (a <= 1e-12f && e <= 1e-12f) {
        c1 = p1;
        c2 = p2;
        return;
    }
    if (a <= 1e-12f) {
        s = 0;
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = dot(d1, r);
        if (e <= 1e-12f) {
            t = 0;
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = dot(d1, d2), denom = a * e - b * b;
            s = denom != 0 ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// Closest points between a segment and a box, by alternating projection
// (both sets are convex, so this converges to the true distance).
void closestSegBox(Vec3 a, Vec3 b, const WorldShape& box, Vec3& onSeg, Vec3& onBox) {
    Vec3 p = closestOnSegment(box.center, a, b);
    Vec3 q = closestOnBox(p, box);
    for (int i = 0; i < 6; ++i) {
        p = closestOnSegment(q, a, b);
        Vec3 nq = closestOnBox(p, box);
        if ((nq - q).lengthSq() < 1e-10f) {
            q = nq;
            break;
        }
        q = nq;
    }
    onSeg = p;
    onBox = q;
}

bool boxBox(const WorldShape& A, const WorldShape& B) {
    Vec3 a[3] = {A.rotation.rotate({1, 0, 0}), A.rotation.rotate({0, 1, 0}),
                 A.rotation.rotate({0, 0, 1})};
    Vec3 b[3] = {B.rotation.rotate({1, 0, 0}), B.rotation.rotate({0, 1, 0}),
                 B.rotation.rotate({0, 0, 1})};
    float ha[3] = {A.half.x, A.half.y, A.half.z}, hb[3] = {B.half.x, B.half.y, B.half.z};
    Vec3 t = B.center - A.center;
    auto separated = [&](Vec3 axis) {
        float l = axis.lengthSq();
        if (l < 1e-10f) return false;
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += ha[i] * std::abs(dot(a[i], axis));
            rb += hb[i] * std::abs(dot(b[i], axis));
        }
        return std::abs(dot(t, axis)) > ra + rb;
    };
    for (int i = 0; i < 3; ++i)
        if (separated(a[i]) || separated(b[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(cross(a[i], b[j]))) return false;
    return true;
}

// The core of a round shape: a segment (a sphere is a segment of length 0).
void core(const WorldShape& s, Vec3& a, Vec3& b) {
    if (s.kind == WorldShape::Kind::Capsule) {
        a = s.a;
        b = s.b;
    } else {
        a = b = s.center;
    }
}

// A root object's pose is its own (what the walk up the parents gives for it,
// without the walk): most colliders every step.
GameObject::Pose poseOf(const GameObject& o) {
    if (!o.parent()) return {o.localPosition(), o.localRotation().normalized(), o.localScale()};
    return o.worldPose();
}

} // namespace

WorldShape BoxCollider::worldShape() const {
    GameObject::Pose p = poseOf(gameObject());
    WorldShape s;
    s.kind = WorldShape::Kind::Box;
    s.center = p.position + p.rotation.rotate(mul(center(), p.scale));
    s.rotation = p.rotation;
    s.half = mul(absv(size_), absv(p.scale)) * 0.5f;
    boxBounds(s);
    return s;
}

WorldShape SphereCollider::worldShape() const {
    GameObject::Pose p = poseOf(gameObject());
    WorldShape s;
    s.kind = WorldShape::Kind::Sphere;
    // (A centred sphere skips turning a zero offset.)
    const Vec3& c = center();
    s.center = c.x == 0 && c.y == 0 && c.z == 0
                   ? p.position
                   : p.position + p.rotation.rotate(mul(center(), p.scale));
    s.radius = radius_ * maxc(absv(p.scale));
    s.a = s.b = s.center;
    s.lo = s.center - Vec3{s.radius, s.radius, s.radius};
    s.hi = s.center + Vec3{s.radius, s.radius, s.radius};
    return s;
}

WorldShape CapsuleCollider::worldShape() const {
    GameObject::Pose p = poseOf(gameObject());
    WorldShape s;
    s.kind = WorldShape::Kind::Capsule;
    s.center = p.position + p.rotation.rotate(mul(center(), p.scale));
    Vec3 sc = absv(p.scale);
    s.radius = radius_ * std::max(sc.x, sc.z);
    float half = std::max(0.0f, height_ * sc.y * 0.5f - s.radius);
    Vec3 axis = p.rotation.rotate({0, 1, 0});
    s.a = s.center - axis * half;
    s.b = s.center + axis * half;
    Vec3 r{s.radius, s.radius, s.radius};
    s.lo = Vec3{std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y), std::min(s.a.z, s.b.z)} - r;
    s.hi = Vec3{std::max(s.a.x, s.b.x), std::max(s.a.y, s.b.y), std::max(s.a.z, s.b.z)} + r;
    return s;
}

WorldShape carried(const WorldShape& s, Vec3 from, Quat turn, Vec3 to) {
    auto move = [&](Vec3 p) { return to + turn.rotate(p - from); };
    WorldShape m = s;
    m.center = move(s.center);
    m.rotation = (turn * s.rotation).normalized();
    if (s.kind == WorldShape::Kind::Box) { // a box has no segment
        boxBounds(m);
        return m;
    }
    m.a = move(s.a);
    m.b = move(s.b);
    const Vec3 r{s.radius, s.radius, s.radius};
    m.lo = Vec3{std::min(m.a.x, m.b.x), std::min(m.a.y, m.b.y), std::min(m.a.z, m.b.z)} - r;
    m.hi = Vec3{std::max(m.a.x, m.b.x), std::max(m.a.y, m.b.y), std::max(m.a.z, m.b.z)} + r;
    return m;
}

bool overlaps(const WorldShape& A, const WorldShape& B) {
    if (A.hi.x < B.lo.x || B.hi.x < A.lo.x || A.hi.y < B.lo.y || B.hi.y < A.lo.y ||
        A.hi.z < B.lo.z || B.hi.z < A.lo.z)
        return false;
    using K = WorldShape::Kind;
    if (A.kind == K::Box && B.kind == K::Box) return boxBox(A, B);
    if (A.kind == K::Box || B.kind == K::Box) {
        const WorldShape& box = A.kind == K::Box ? A : B;
        const WorldShape& round = A.kind == K::Box ? B : A;
        Vec3 a, b, p, q;
        core(round, a, b);
        closestSegBox(a, b, box, p, q);
        return (p - q).lengthSq() <= round.radius * round.radius;
    }
    Vec3 a1, b1, a2, b2, c1, c2;
    core(A, a1, b1);
    core(B, a2, b2);
    closestSegSeg(a1, b1, a2, b2, c1, c2);
    float r = A.radius + B.radius;
    return (c1 - c2).lengthSq() <= r * r;
}

Vec3 pushOut(const WorldShape& moving, const WorldShape& fixed) {
    using K = WorldShape::Kind;
    if (moving.kind == K::Box) return {};
    Vec3 a, b, p, q;
    core(moving, a, b);
    float reach = moving.radius;
    if (fixed.kind == K::Box) {
        closestSegBox(a, b, fixed, p, q);
    } else {
        Vec3 fa, fb;
        core(fixed, fa, fb);
        closestSegSeg(a, b, fa, fb, p, q);
        reach += fixed.radius;
        // q is on the fixed core; move it to the fixed surface along p - q below.
    }
    Vec3 d = p - q;
    float dist = d.length();
    if (fixed.kind == K::Box && dist < 1e-5f) {
        // The core is inside the box: leave through the nearest side face.
        Vec3 local = fixed.rotation.conjugate().rotate(p - fixed.center);
        float px = fixed.half.x - std::abs(local.x), pz = fixed.half.z - std::abs(local.z);
        Vec3 n = px < pz ? fixed.rotation.rotate({local.x < 0 ? -1.0f : 1.0f, 0, 0})
                         : fixed.rotation.rotate({0, 0, local.z < 0 ? -1.0f : 1.0f});
        n.y = 0;
        n = n.normalized();
        return n * ((px < pz ? px : pz) + moving.radius);
    }
    float pen = reach - dist;
    if (pen <= 0) return {};
    Vec3 n = dist > 1e-6f ? d / dist : Vec3{1, 0, 0};
    if (n.y > 0.7f) return Vec3{0, n.y, 0} * pen; // resting on top: stand on it
    n.y = 0;
    if (n.lengthSq() < 1e-8f) return {};
    n = n.normalized();
    return n * pen;
}

// --- registration ----------------------------------------------------------------

const WorldShape& Collider::cachedWorldShape(bool& fresh) const {
    fresh = cache_.pose.changed(gameObject()) || cache_.sizeStamp != sizeStamp_;
    if (fresh) {
        cache_.sizeStamp = sizeStamp_;
        cache_.shape = worldShape();
    }
    return cache_.shape;
}

void Collider::awake() { world().physics().add(this); }
Collider::~Collider() {
    if (physicsId_ && World::current()) World::current()->physics().remove(this);
}

GameObject* Collider::findBody() const {
    // The body's object cannot go without its rigid body going too, and that
    // bumps the version: the pointer is good while the version holds.
    bodyVersion_ = GameObject::hierarchyVersion();
    body_ = nullptr;
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (o->getComponent<RigidBody>()) {
            body_ = o;
            break;
        }
    return body_;
}

void RigidBody::awake() {
    world().physics().add(this);
    ++GameObject::hierarchyVersion();
}
RigidBody::~RigidBody() {
    if (World::current()) World::current()->physics().remove(this);
    ++GameObject::hierarchyVersion();
}

void Physics::add(Collider* c) {
    if (c->physicsId_) return;
    c->physicsId_ = nextId_++;
    if (idToIndex_.size() <= c->physicsId_) idToIndex_.resize(c->physicsId_ + 1024, 0);
    colliders_.push_back(c);
    idToIndex_[c->physicsId_] = uint32_t(colliders_.size());
    ++collidersVersion_;
}

void Physics::remove(Collider* c) {
    uint32_t id = c->physicsId_;
    if (!id || id >= idToIndex_.size() || idToIndex_[id] == 0) return;
    uint32_t idx = idToIndex_[id] - 1;
    Collider* last = colliders_.back();
    colliders_[idx] = last;
    idToIndex_[last->physicsId_] = idx + 1;
    colliders_.pop_back();
    idToIndex_[id] = 0;
    ++collidersVersion_;
    std::erase_if(contacts_, [id](uint64_t k) { return uint32_t(k >> 32) == id || uint32_t(k) == id; });
    std::erase_if(bodyContacts_, [id](const BodyContact& b) { return b.other == id; });
    for (auto& e : events_)
        if (e.a == id || e.b == id) e.kind = 255;
}

void Physics::add(RigidBody* b) {
    if (std::find(bodies_.begin(), bodies_.end(), b) == bodies_.end()) bodies_.push_back(b);
}
void Physics::remove(RigidBody* b) { std::erase(bodies_, b); }

Collider* Physics::byId(uint32_t id) const {
    if (id >= idToIndex_.size() || idToIndex_[id] == 0) return nullptr;
    return colliders_[idToIndex_[id] - 1];
}

float Physics::groundHeight(float x, float z) const {
    return terrain_ ? ground_.height(*terrain_, x, z) : 0.0f;
}

void Physics::clear() {
    contacts_.clear();
    bodyContacts_.clear();
    bodyEvents_.clear();
    newContacts_.clear();
    events_.clear();
    proxies_.clear();
    statics_.clear();
    staticGrid_ = StaticGrid{};
    ++staticsGathered_;
    // Every collider went with the scene: ids start again at 1, so the id
    // table holds one scene's colliders rather than one entry for every
    // collider the session has ever made (scene loads add hundreds each).
    // Ids keep their order within a scene, which is all that anything sees.
    if (colliders_.empty()) {
        nextId_ = 1;
        idToIndex_.clear();
        staticHits_.clear(); // kept by id as well
    }
    ++collidersVersion_;
}

// --- the step ----------------------------------------------------------------------

void Physics::step(float dt) {
    integrate(dt);
    gatherProxies();
    findPairs();
    dispatch();
}

void Physics::integrate(float dt) {
    for (RigidBody* rb : bodies_) {
        if (rb->isKinematic || !World::hooksAllowed(*rb) || !rb->useGravity) continue;
        GameObject& o = rb->gameObject();
        rb->velocity.y += kGravity * dt;
        Vec3 p = o.position();
        p.y += rb->velocity.y * dt;
        o.setPosition(p);
        // Stand on the ground: the lowest point of the body's own solid collider.
        float bottom = p.y;
        for (auto& c : o.components()) {
            if (c->role() != EngineRole::Collider) continue;
            const auto* col = static_cast<const Collider*>(c.get());
            if (col->enabled && !col->isTrigger) {
                bottom = col->worldShape().lo.y;
                break;
            }
        }
        float ground = groundHeight(p.x, p.z);
        rb->grounded_ = false;
        if (bottom <= ground) {
            p.y += ground - bottom;
            o.setPosition(p);
            if (rb->velocity.y < 0) rb->velocity.y = 0;
            rb->grounded_ = true;
        }
    }
}

namespace {
constexpr uint32_t kLarge = 0xffffffffu; // tested against every proxy
constexpr uint32_t kNone = 0xfffffffeu;  // not finite: takes part in nothing
// The grid has at most this many cells per proxy (and per axis).
constexpr int64_t kCellsPerProxy = 2;
constexpr int64_t kMinCells = 256;
constexpr int64_t kMaxCellsPerAxis = 4096;
// A grid proxy is at most this part of a cell wide, which keeps partners within
// one cell of each other even after rounding.
constexpr float kFit = 0.99f;

bool finiteBounds(const WorldShape& s) {
    return std::isfinite(s.lo.x) && std::isfinite(s.lo.y) && std::isfinite(s.lo.z) &&
           std::isfinite(s.hi.x) && std::isfinite(s.hi.y) && std::isfinite(s.hi.z);
}
template <class A, class B> bool boundsMeet(const A& a, const B& b) {
    return !(a.hi.x < b.lo.x || b.hi.x < a.lo.x || a.hi.y < b.lo.y || b.hi.y < a.lo.y ||
             a.hi.z < b.lo.z || b.hi.z < a.lo.z);
}
} // namespace

namespace {
// What of a static collider its kept proxy was made from, besides pose and sizes.
uint8_t staticState(const Collider& c) {
    return uint8_t(World::hooksAllowed(c) ? 1 : 0) | uint8_t(c.isTrigger ? 2 : 0);
}
} // namespace

bool Physics::staticsHold() const {
    if (seen_.colliders != collidersVersion_ || seen_.hierarchy != GameObject::hierarchyVersion() ||
        seen_.poses != GameObject::watchedPoseClock() || seen_.sizes != Collider::sizeClock())
        return false;
    for (size_t k = 0; k < staticColliders_.size(); ++k)
        if (staticState(*staticColliders_[k]) != staticState_[k]) return false;
    return true;
}

void Physics::gatherProxies() {
    if (!staticsHold()) {
        gatherAll();
        return;
    }
    proxies_.clear();
    for (const Bodied& m : bodyColliders_) {
        Collider* c = m.collider;
        if (!World::hooksAllowed(*c)) continue;
        bool fresh = false;
        const WorldShape& shape = c->cachedWorldShape(fresh);
        proxies_.push_back({c, c->attachedBody(), &shape, c->physicsId_, uint32_t(proxies_.size()),
                            m.order, c->isTrigger});
    }
}

void Physics::gatherAll() {
    ++staticsGathered_; // the statics' places in the list may all change
    proxies_.clear();
    statics_.clear();
    staticNow_.clear();
    bodyColliders_.clear();
    staticColliders_.clear();
    staticState_.clear();
    // Their own world, not the current one: tests keep several side by side.
    for (const Watched& w : watched_)
        if (GameObject* o = w.world->get(w.object)) o->setPoseWatched(false);
    watched_.clear();
    bool staticMoved = false;
    for (size_t k = 0; k < colliders_.size(); ++k) {
        Collider* c = colliders_[k];
        const auto order = uint32_t(k);
        GameObject* body = c->attachedBody();
        if (body) {
            bodyColliders_.push_back({c, order});
        } else {
            staticColliders_.push_back(c);
            staticState_.push_back(staticState(*c));
            for (GameObject* o = &c->gameObject(); o; o = o->parent()) {
                o->setPoseWatched(true);
                watched_.push_back({&o->world(), o->id()});
            }
        }
        if (!World::hooksAllowed(*c)) continue;
        bool fresh = false;
        const WorldShape& shape = c->cachedWorldShape(fresh);
        if (body) {
            proxies_.push_back(
                {c, body, &shape, c->physicsId_, uint32_t(proxies_.size()), order, c->isTrigger});
        } else {
            statics_.push_back({c, nullptr, &shape, c->physicsId_, uint32_t(statics_.size()), order,
                                c->isTrigger});
            staticNow_.push_back(c->physicsId_);
            staticMoved |= fresh;
        }
    }
    if (staticMoved || staticNow_ != staticGrid_.ids) buildStaticGrid();
    seen_ = {collidersVersion_, GameObject::hierarchyVersion(), GameObject::watchedPoseClock(),
             Collider::sizeClock()};
}

void Physics::buildStaticGrid() {
    // Static colliders, filed once by their low corner in cells twice their
    // typical width (so each fits in one); built again only when one of them
    // moved, came or went.
    StaticGrid& g = staticGrid_;
    g.ids = staticNow_;
    g.large.clear();
    const size_t n = statics_.size();
    std::vector<uint32_t>& cellOf = g.scratch;
    cellOf.assign(n, kNone);
    double extentSum = 0;
    size_t finite = 0;
    for (size_t k = 0; k < n; ++k) {
        const WorldShape& s = *statics_[k].shape;
        if (!finiteBounds(s)) continue;
        cellOf[k] = 0;
        extentSum += std::min(32.0f, std::max(s.hi.x - s.lo.x, s.hi.z - s.lo.z));
        ++finite;
    }
    float cell = finite ? std::clamp(float(2 * extentSum / double(finite)), 0.5f, 64.0f) : 8.0f;
    float maxX = 0, maxZ = 0;
    bool any = false;
    for (size_t k = 0; k < n; ++k) {
        if (cellOf[k] == kNone) continue;
        const WorldShape& s = *statics_[k].shape;
        if (s.hi.x - s.lo.x > cell * kFit || s.hi.z - s.lo.z > cell * kFit) {
            cellOf[k] = kLarge;
            g.large.push_back(uint32_t(k));
            continue;
        }
        if (!any) {
            g.minX = maxX = s.lo.x;
            g.minZ = maxZ = s.lo.z;
            any = true;
        }
        g.minX = std::min(g.minX, s.lo.x), maxX = std::max(maxX, s.lo.x);
        g.minZ = std::min(g.minZ, s.lo.z), maxZ = std::max(maxZ, s.lo.z);
    }
    const double maxCells = double(std::max<int64_t>(kMinCells, kCellsPerProxy * int64_t(n)));
    double nx = 1, nz = 1;
    if (any) {
        nx = std::floor(double(maxX - g.minX) / cell) + 1;
        nz = std::floor(double(maxZ - g.minZ) / cell) + 1;
        double grow = std::max({std::sqrt(nx * nz / maxCells), nx / double(kMaxCellsPerAxis),
                                nz / double(kMaxCellsPerAxis), 1.0});
        if (grow > 1) {
            cell = float(double(cell) * grow * 1.01);
            nx = std::floor(double(maxX - g.minX) / cell) + 1;
            nz = std::floor(double(maxZ - g.minZ) / cell) + 1;
        }
    }
    g.cx = int32_t(std::min(nx, double(kMaxCellsPerAxis)));
    g.cz = int32_t(std::min(nz, double(kMaxCellsPerAxis)));
    g.inv = 1.0f / cell;
    const size_t cells = size_t(g.cx) * size_t(g.cz);
    g.cellStart.assign(cells + 1, 0);
    for (size_t k = 0; k < n; ++k) {
        if (cellOf[k] >= kNone) continue;
        const WorldShape& s = *statics_[k].shape;
        cellOf[k] = uint32_t(g.cellZ(s.lo.z)) * uint32_t(g.cx) + uint32_t(g.cellX(s.lo.x));
        ++g.cellStart[cellOf[k] + 1];
    }
    for (size_t c = 0; c < cells; ++c) g.cellStart[c + 1] += g.cellStart[c];
    g.entries.resize(g.cellStart[cells]);
    g.bounds.resize(g.cellStart[cells]);
    g.cursor.assign(g.cellStart.begin(), g.cellStart.end() - 1);
    for (size_t k = 0; k < n; ++k) {
        if (cellOf[k] >= kNone) continue;
        const uint32_t slot = g.cursor[cellOf[k]]++;
        const WorldShape& s = *statics_[k].shape;
        g.entries[slot] = uint32_t(k);
        g.bounds[slot] = {s.lo, s.hi};
    }
}

namespace {
bool sameShape(const WorldShape& a, const WorldShape& b) {
    // Past the kind every part is a float: no padding to compare.
    constexpr size_t from = offsetof(WorldShape, center);
    return a.kind == b.kind && std::memcmp(reinterpret_cast<const char*>(&a) + from,
                                           reinterpret_cast<const char*>(&b) + from, sizeof a - from) == 0;
}
} // namespace

void Physics::testStatics(const Proxy& d) {
    // A body never shares its proxy with a static one, so the overlaps alone
    // decide, and they hang on the shapes only.
    if (d.id >= staticHits_.size()) staticHits_.resize(size_t(d.id) + 1);
    StaticHits& hits = staticHits_[d.id];
    if (hits.gathering == staticsGathered_ && sameShape(hits.shape, *d.shape)) {
        for (uint32_t k : hits.statics) touch(d, statics_[k]);
        return;
    }
    hits.gathering = staticsGathered_;
    hits.shape = *d.shape;
    hits.statics.clear();
    auto test = [&](uint32_t k) {
        if (!overlaps(*d.shape, *statics_[k].shape)) return;
        hits.statics.push_back(k);
        touch(d, statics_[k]);
    };
    const Bounds db{d.shape->lo, d.shape->hi}; // read once, not through the pointer per candidate
    // A static proxy lies in the cell of its low corner and reaches at most
    // into the next one, so a cell before the moving proxy's low corner holds
    // the last that can reach it.
    const StaticGrid& g = staticGrid_;
    if (!g.cellStart.empty() && g.cellStart.back() != 0) {
        const int32_t x0 = std::max(g.cellX(db.lo.x) - 1, 0), x1 = g.cellX(db.hi.x);
        const int32_t z0 = std::max(g.cellZ(db.lo.z) - 1, 0), z1 = g.cellZ(db.hi.z);
        for (int32_t z = z0; z <= z1; ++z)
            for (int32_t x = x0; x <= x1; ++x) {
                const size_t c = size_t(z) * size_t(g.cx) + size_t(x);
                for (uint32_t e = g.cellStart[c], end = g.cellStart[c + 1]; e < end; ++e)
                    if (boundsMeet(g.bounds[e], db)) test(g.entries[e]);
            }
    }
    for (uint32_t k : g.large) {
        if (boundsMeet(*statics_[k].shape, db)) test(k);
    }
}


void Physics::buildGrid() {
    // Only the moving proxies: the static ones have a grid of their own that
    // lasts while they stay where they are (see staticGrid_).
    const size_t n = proxies_.size();
    proxyCell_.assign(n, kNone);
    large_.clear();
    // Cells twice as wide as a typical proxy: most fit in one, and a cell holds few.
    double extentSum = 0;
    size_t finite = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const WorldShape& s = *proxies_[i].shape;
        if (!finiteBounds(s)) {
            continue;
        }
        proxyCell_[i] = 0;
        extentSum += std::min(32.0f, std::max(s.hi.x - s.lo.x, s.hi.z - s.lo.z));
        ++finite;
    }
    float cell = finite ? std::clamp(float(2 * extentSum / double(finite)), 0.5f, 64.0f) : 8.0f;
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    bool any = false;
    for (uint32_t i = 0; i < n; ++i) {
        if (proxyCell_[i] == kNone) continue;
        const WorldShape& s = *proxies_[i].shape;
        if (s.hi.x - s.lo.x > cell * kFit || s.hi.z - s.lo.z > cell * kFit) {
            proxyCell_[i] = kLarge;
            large_.push_back(uint32_t(i));
            continue;
        }
        if (!any) {
            minX = maxX = s.lo.x;
            minZ = maxZ = s.lo.z;
            any = true;
        }
        minX = std::min(minX, s.lo.x), maxX = std::max(maxX, s.lo.x);
        minZ = std::min(minZ, s.lo.z), maxZ = std::max(maxZ, s.lo.z);
    }
    // Far-flung proxies would make a huge grid: wider cells keep it small (and
    // every grid proxy still fits).
    const double maxCells = double(std::max<int64_t>(kMinCells, kCellsPerProxy * int64_t(n)));
    double nx = 1, nz = 1;
    if (any) {
        nx = std::floor(double(maxX - minX) / cell) + 1;
        nz = std::floor(double(maxZ - minZ) / cell) + 1;
        double grow = std::max({std::sqrt(nx * nz / maxCells), nx / double(kMaxCellsPerAxis),
                                nz / double(kMaxCellsPerAxis), 1.0});
        if (grow > 1) {
            cell = float(double(cell) * grow * 1.01);
            nx = std::floor(double(maxX - minX) / cell) + 1;
            nz = std::floor(double(maxZ - minZ) / cell) + 1;
        }
    }
    // A free cell at each end of a row and a free first and last row: the
    // neighbours the search looks at always exist.
    const int32_t cx = int32_t(std::min(nx, double(kMaxCellsPerAxis)));
    const int32_t cz = int32_t(std::min(nz, double(kMaxCellsPerAxis)));
    gridStride_ = cx + 2;
    gridRows_ = cz + 2;
    const float inv = 1.0f / cell;
    const size_t cells = size_t(gridStride_) * size_t(gridRows_);
    cellStart_.assign(cells + 1, 0);
    cellDynamic_.assign(cells, 0);
    for (uint32_t i = 0; i < n; ++i) {
        if (proxyCell_[i] >= kNone) continue;
        const WorldShape& s = *proxies_[i].shape;
        const int32_t x = std::clamp(int32_t((s.lo.x - minX) * inv), 0, cx - 1) + 1;
        const int32_t z = std::clamp(int32_t((s.lo.z - minZ) * inv), 0, cz - 1) + 1;
        const uint32_t c = uint32_t(z) * uint32_t(gridStride_) + uint32_t(x);
        proxyCell_[i] = c;
        ++cellStart_[c + 1];
        cellDynamic_[c] += proxies_[i].body != nullptr;
    }
    for (size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    cellProxies_.resize(cellStart_[cells]);
    cellBounds_.resize(cellStart_[cells]);
    // Fill: dynamic proxies upward from the cell's start (that cursor ends at the
    // end of the dynamic part, kept in cellDynamic_), static ones after them.
    cellCursor_.resize(cells);
    for (size_t c = 0; c < cells; ++c) {
        cellCursor_[c] = cellStart_[c] + cellDynamic_[c];
        cellDynamic_[c] = cellStart_[c];
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t c = proxyCell_[i];
        if (c >= kNone) continue;
        const Proxy& p = proxies_[i];
        const uint32_t slot = p.body ? cellDynamic_[c]++ : cellCursor_[c]++;
        cellProxies_[slot] = p;
        cellBounds_[slot] = {p.shape->lo, p.shape->hi};
    }
}

void Physics::testPair(const Proxy& pi, const Proxy& pj) {
    if (pj.body == pi.body) return; // one body never touches itself
    if (overlaps(*pi.shape, *pj.shape)) touch(pi, pj);
}

void Physics::touch(const Proxy& pi, const Proxy& pj) {
    if (pi.trigger || pj.trigger) {
        uint32_t a = pi.id, b = pj.id;
        if (a > b) std::swap(a, b);
        newContacts_.push_back((uint64_t(a) << 32) | b);
    } else if (!pj.body) {
        const RigidBody* rb = nullptr;
        for (auto& c : pi.body->components())
            if (c->role() == EngineRole::RigidBody) {
                rb = static_cast<const RigidBody*>(c.get());
                break;
            }
        if (rb && !rb->isKinematic) pushes_.push_back({pi.order, pj.order, pi.index, pj.index});
    }
}

void Physics::findPairs() {
    newContacts_.clear();
    events_.clear();
    pushes_.clear();
    buildGrid();
    // Static pairs are never tested, so only cells holding a dynamic proxy are
    // searched; the first proxy given to testPair is always dynamic. A dynamic
    // proxy meets the proxies after it in its own cell, everything in the four
    // neighbours after its cell (right, and three in the next row) and the
    // static proxies in the four before it: each pair is met once.
    const Proxy* cp = cellProxies_.data();
    const Bounds* cb = cellBounds_.data();
    const size_t w = size_t(gridStride_);
    const size_t cells = w * size_t(gridRows_);
    const size_t after[4] = {1, w - 1, w, w + 1};
    for (size_t c = w; c + w < cells; ++c) {
        const uint32_t begin = cellStart_[c], dynEnd = cellDynamic_[c], end = cellStart_[c + 1];
        if (begin == dynEnd) continue;
        for (uint32_t a = begin; a < dynEnd; ++a)
            for (uint32_t b = a + 1; b < end; ++b)
                if (boundsMeet(cb[a], cb[b])) testPair(cp[a], cp[b]);
        for (size_t k : after) {
            const size_t o = c + k;
            for (uint32_t b = cellStart_[o], oEnd = cellStart_[o + 1]; b < oEnd; ++b)
                for (uint32_t a = begin; a < dynEnd; ++a)
                    if (boundsMeet(cb[a], cb[b])) testPair(cp[a], cp[b]);
            const size_t before = c - k;
            for (uint32_t b = cellDynamic_[before], oEnd = cellStart_[before + 1]; b < oEnd; ++b)
                for (uint32_t a = begin; a < dynEnd; ++a)
                    if (boundsMeet(cb[a], cb[b])) testPair(cp[a], cp[b]);
        }
    }
    // Moving proxies kept apart meet every other moving one; of two of them
    // the lower one tests.
    for (uint32_t l : large_) {
        const Proxy& pl = proxies_[l];
        for (uint32_t j = 0; j < proxies_.size(); ++j) {
            const Proxy& pj = proxies_[j];
            const uint32_t cj = proxyCell_[j];
            if (j == l || cj == kNone || (cj == kLarge && j < l)) continue;
            if (boundsMeet(*pl.shape, *pj.shape)) testPair(pl, pj);
        }
    }
    // Every moving proxy meets the static ones near it.
    for (uint32_t d = 0; d < proxies_.size(); ++d)
        if (proxyCell_[d] != kNone) testStatics(proxies_[d]);
    // Pushes in a fixed order, whatever order the grid found them in.
    std::sort(pushes_.begin(), pushes_.end());
    // Solid push-out of moving bodies from static solids.
    for (const Push& p : pushes_) {
        Vec3 d = pushOut(*proxies_[p.mover].shape, *statics_[p.fixed].shape);
        if (d.lengthSq() > 0) {
            GameObject* body = proxies_[p.mover].body;
            body->setPosition(body->position() + d);
        }
    }
    std::sort(newContacts_.begin(), newContacts_.end());
    newContacts_.erase(std::unique(newContacts_.begin(), newContacts_.end()), newContacts_.end());

    // Which colliders take part this step: a contact with one that does not
    // ends silently.
    auto participating = [&](uint32_t id) {
        Collider* c = byId(id);
        return c && World::hooksAllowed(*c);
    };
    size_t a = 0, b = 0;
    while (a < contacts_.size() || b < newContacts_.size()) {
        if (b == newContacts_.size() || (a < contacts_.size() && contacts_[a] < newContacts_[b])) {
            uint64_t k = contacts_[a++];
            uint32_t x = uint32_t(k >> 32), y = uint32_t(k);
            if (participating(x) && participating(y)) events_.push_back({x, y, 2});
        } else if (a == contacts_.size() || newContacts_[b] < contacts_[a]) {
            uint64_t k = newContacts_[b++];
            events_.push_back({uint32_t(k >> 32), uint32_t(k), 0});
        } else {
            uint64_t k = newContacts_[b++];
            ++a;
            events_.push_back({uint32_t(k >> 32), uint32_t(k), 1});
        }
    }
    contacts_.swap(newContacts_);
    findBodyContacts(participating);
}

// A body's own object hears its colliders as one: one enter when the first of
// them starts touching a collider, one stay a step, one exit when the last one
// stops. Otherwise a native's club that grazes the player's capsule and then
// the hand model would count as two blows.
template <class Participating> void Physics::findBodyContacts(const Participating& participating) {
    newBodyContacts_.clear();
    for (uint64_t k : contacts_) {
        uint32_t ids[2] = {uint32_t(k >> 32), uint32_t(k)};
        for (int side = 0; side < 2; ++side) {
            Collider* c = byId(ids[side]);
            if (!c) continue;
            if (GameObject* body = c->attachedBody()) newBodyContacts_.push_back({body->id(), ids[1 - side]});
        }
    }
    auto less = [](const BodyContact& x, const BodyContact& y) {
        if (x.body.index != y.body.index) return x.body.index < y.body.index;
        if (x.body.generation != y.body.generation) return x.body.generation < y.body.generation;
        return x.other < y.other;
    };
    auto same = [](const BodyContact& x, const BodyContact& y) {
        return x.body == y.body && x.other == y.other;
    };
    std::sort(newBodyContacts_.begin(), newBodyContacts_.end(), less);
    newBodyContacts_.erase(std::unique(newBodyContacts_.begin(), newBodyContacts_.end(), same),
                           newBodyContacts_.end());
    bodyEvents_.clear();
    size_t a = 0, b = 0;
    while (a < bodyContacts_.size() || b < newBodyContacts_.size()) {
        if (b == newBodyContacts_.size() ||
            (a < bodyContacts_.size() && less(bodyContacts_[a], newBodyContacts_[b]))) {
            const BodyContact& gone = bodyContacts_[a++];
            if (participating(gone.other)) bodyEvents_.push_back({gone, 2});
        } else if (a == bodyContacts_.size() || less(newBodyContacts_[b], bodyContacts_[a])) {
            bodyEvents_.push_back({newBodyContacts_[b++], 0});
        } else {
            bodyEvents_.push_back({newBodyContacts_[b++], 1});
            ++a;
        }
    }
    bodyContacts_.swap(newBodyContacts_);
}

namespace {
void deliverTo(GameObject& obj, Collider& other, uint8_t kind) {
    auto& comps = obj.components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->started() || !World::hooksAllowed(*c)) continue;
        if (kind == 0) c->onTriggerEnter(other);
        else if (kind == 1) c->onTriggerStay(other);
        else c->onTriggerExit(other);
    }
}
void deliverSide(Collider& to, Collider& other, uint8_t kind) {
    GameObject& obj = to.gameObject();
    deliverTo(obj, other, kind);
    GameObject* body = to.attachedBody();
    if (body && body != &obj) deliverTo(*body, other, kind);
}
} // namespace

void Physics::deliverEnter(Collider& to, Collider& from) { deliverSide(to, from, 0); }

void Physics::dispatch() {
    // Handlers may disable colliders or destroy objects (deferred); a removed
    // collider marks its events dead (kind 255). First each collider's own
    // object (unless that object is its body, which hears the body's events
    // below), then the bodies.
    auto ownSide = [](Collider& to, Collider& other, uint8_t kind) {
        GameObject& obj = to.gameObject();
        if (to.attachedBody() != &obj) deliverTo(obj, other, kind);
    };
    for (size_t i = 0; i < events_.size(); ++i) {
        Event e = events_[i];
        if (e.kind == 255) continue;
        Collider* ca = byId(e.a);
        Collider* cb = byId(e.b);
        if (!ca || !cb) continue;
        ownSide(*ca, *cb, e.kind);
        if (events_[i].kind == 255) continue;
        ca = byId(e.a);
        cb = byId(e.b);
        if (ca && cb) ownSide(*cb, *ca, e.kind);
    }
    events_.clear();
    for (size_t i = 0; i < bodyEvents_.size(); ++i) {
        BodyEvent e = bodyEvents_[i];
        GameObject* body = World::current() ? World::current()->get(e.contact.body) : nullptr;
        Collider* other = byId(e.contact.other);
        if (body && other) deliverTo(*body, *other, e.kind);
    }
    bodyEvents_.clear();
}

} // namespace cw
