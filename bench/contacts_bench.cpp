// contacts_bench.cpp — trigger contacts of many moving colliders: our physics
// step beside Bullet's dynamic-tree broadphase on the same layout.
//
//   Field               N spheres (radius 0.5) at a constant density (one per
//                       6.25 m², about half a touching neighbour each), every one
//                       moving each step and bouncing off the field's edges
//   OursSide            kinematic rigid bodies with trigger spheres in a World,
//                       stepped with cw::Physics::step (contacts, enter/stay/exit)
//   BulletSide          btDbvtBroadphase + its hashed overlapping pair cache; each
//                       step moves every proxy's box, finds pairs and runs the same
//                       exact sphere test on them, keeping enter/exit per pair
//   BM_TriggerContacts/N  both sides each step; the benchmark time is ours,
//                       counters: bullet_us, ratio (ours / Bullet), contacts
//
// The two sides are checked to find the same touching pairs before timing.
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/world.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <random>
#include <vector>

#ifdef CASTAWAY_HAVE_BULLET
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <btBulletCollisionCommon.h>
#pragma GCC diagnostic pop
#endif

namespace {

constexpr float kRadius = 0.5f;
constexpr float kAreaPerCollider = 6.25f; // 2.5 m spacing
constexpr float kDt = 1.0f / 60.0f;

struct Field {
    float side = 0;
    std::vector<cw::Vec3> pos, vel;

    explicit Field(int n) : side(std::sqrt(float(n) * kAreaPerCollider)) {
        std::mt19937 rng(1234);
        std::uniform_real_distribution<float> u(0, 1);
        for (int i = 0; i < n; ++i) {
            pos.push_back({u(rng) * side, 1.0f + u(rng) * 0.5f, u(rng) * side});
            float a = u(rng) * 6.2831853f, speed = 1.0f + u(rng) * 4.0f; // walking to running
            vel.push_back({std::cos(a) * speed, 0, std::sin(a) * speed});
        }
    }
    void advance() {
        for (size_t i = 0; i < pos.size(); ++i) {
            cw::Vec3& p = pos[i];
            cw::Vec3& v = vel[i];
            p = p + v * kDt;
            if (p.x < 0 || p.x > side) v.x = -v.x;
            if (p.z < 0 || p.z > side) v.z = -v.z;
        }
    }
};

struct OursSide {
    cw::World world;
    std::vector<cw::GameObject*> objs;

    explicit OursSide(const Field& f) {
        for (size_t i = 0; i < f.pos.size(); ++i) {
            cw::GameObject* o = world.create("mover");
            o->setLocalPosition(f.pos[i]);
            auto* c = o->addComponent<cw::SphereCollider>();
            c->setRadius(kRadius);
            c->isTrigger = true;
            auto* rb = o->addComponent<cw::RigidBody>();
            rb->isKinematic = true;
            rb->useGravity = false;
            world.awakeTree(*o); // joins the physics now, as the loader does
            objs.push_back(o);
        }
    }
    void step(const Field& f) {
        for (size_t i = 0; i < objs.size(); ++i) objs[i]->setLocalPosition(f.pos[i]);
        world.physics().step(kDt);
    }
    [[nodiscard]] size_t contacts() const {
        return const_cast<cw::World&>(world).physics().contactCount();
    }
};

#ifdef CASTAWAY_HAVE_BULLET
// Pairs whose boxes part are removed by the broadphase; one that was touching
// counts as an exit, as in our step.
struct ExitCounter final : btOverlappingPairCallback {
    btOverlappingPairCache* cache = nullptr;
    uint64_t exits = 0;
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy*, btBroadphaseProxy*) override {
        return nullptr;
    }
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher*) override {
        if (btBroadphasePair* p = cache->findPair(a, b); p && p->m_internalInfo1) ++exits;
        return nullptr;
    }
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}
};

struct BulletSide {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    ExitCounter exitCounter;
    std::vector<btBroadphaseProxy*> proxies;
    std::vector<btVector3> centres;
    size_t touching = 0;
    uint64_t enters = 0, exits = 0;

    explicit BulletSide(const Field& f) {
        exitCounter.cache = broadphase.getOverlappingPairCache();
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&exitCounter);
        centres.resize(f.pos.size());
        for (size_t i = 0; i < f.pos.size(); ++i) {
            btVector3 c(f.pos[i].x, f.pos[i].y, f.pos[i].z), r(kRadius, kRadius, kRadius);
            centres[i] = c;
            proxies.push_back(broadphase.createProxy(c - r, c + r, SPHERE_SHAPE_PROXYTYPE,
                                                     reinterpret_cast<void*>(i),
                                                     btBroadphaseProxy::DefaultFilter,
                                                     btBroadphaseProxy::AllFilter, &dispatcher));
        }
    }
    ~BulletSide() {
        for (btBroadphaseProxy* p : proxies) broadphase.destroyProxy(p, &dispatcher);
    }
    void step(const Field& f) {
        const btVector3 r(kRadius, kRadius, kRadius);
        for (size_t i = 0; i < proxies.size(); ++i) {
            btVector3 c(f.pos[i].x, f.pos[i].y, f.pos[i].z);
            centres[i] = c;
            broadphase.setAabb(proxies[i], c - r, c + r, &dispatcher);
        }
        broadphase.calculateOverlappingPairs(&dispatcher);
        // The narrow phase: the exact sphere test on every pair the cache holds,
        // with the touching state of last step kept in the pair.
        btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        touching = 0;
        const float reach = 2 * kRadius;
        for (int k = 0; k < pairs.size(); ++k) {
            btBroadphasePair& p = pairs[k];
            size_t a = reinterpret_cast<size_t>(p.m_pProxy0->m_clientObject);
            size_t b = reinterpret_cast<size_t>(p.m_pProxy1->m_clientObject);
            bool now = (centres[a] - centres[b]).length2() <= reach * reach;
            bool before = p.m_internalInfo1 != nullptr;
            if (now && !before) ++enters;
            if (!now && before) ++exits;
            p.m_internalInfo1 = now ? reinterpret_cast<void*>(1) : nullptr;
            touching += now;
        }
    }
};
#endif

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_TriggerContacts(benchmark::State& state) {
    const int n = int(state.range(0));
    Field fieldOurs(n);
    OursSide ours(fieldOurs);
#ifdef CASTAWAY_HAVE_BULLET
    Field fieldBullet(n);
    BulletSide bullet(fieldBullet);
    // Warm up both and check they see the same touching pairs.
    for (int i = 0; i < 30; ++i) {
        fieldOurs.advance();
        fieldBullet.advance();
        ours.step(fieldOurs);
        bullet.step(fieldBullet);
        if (ours.contacts() != bullet.touching) {
            std::fprintf(stderr, "step %d: our contacts %zu, Bullet's touching pairs %zu\n", i,
                         ours.contacts(), bullet.touching);
            state.SkipWithError("our contacts and Bullet's touching pairs differ");
            return;
        }
    }
    double bulletTotal = 0;
#else
    for (int i = 0; i < 30; ++i) {
        fieldOurs.advance();
        ours.step(fieldOurs);
    }
#endif
    double oursTotal = 0;
    uint64_t steps = 0, contacts = 0;
    for (auto _ : state) {
        fieldOurs.advance();
        auto t0 = std::chrono::steady_clock::now();
        ours.step(fieldOurs);
        auto t1 = std::chrono::steady_clock::now();
        double t = seconds(t1 - t0);
        oursTotal += t;
        state.SetIterationTime(t);
        contacts += ours.contacts();
#ifdef CASTAWAY_HAVE_BULLET
        fieldBullet.advance();
        auto b0 = std::chrono::steady_clock::now();
        bullet.step(fieldBullet);
        bulletTotal += seconds(std::chrono::steady_clock::now() - b0);
#endif
        ++steps;
    }
    const double s = double(steps ? steps : 1);
    state.counters["colliders"] = n;
    state.counters["contacts"] = double(contacts) / s;
    state.counters["ours_us"] = oursTotal / s * 1e6;
#ifdef CASTAWAY_HAVE_BULLET
    state.counters["bullet_us"] = bulletTotal / s * 1e6;
    state.counters["ratio"] = bulletTotal > 0 ? oursTotal / bulletTotal : 0;
#endif
}
BENCHMARK(BM_TriggerContacts)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
